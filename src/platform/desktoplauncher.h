#pragma once

#include "services.h"

namespace tavelor {

// Stands in for the two programs the commands name. "NOTEPAD.EXE <file>" opens
// the file with the desktop's text editor; "WINHELP.EXE <file>.HLP" opens the
// manual, shipped as <file>.html, with the desktop's viewer. Any other program is
// started by name. The argument is passed as one argument, never through a shell.
class DesktopLauncher final : public ProgramLauncher {
public:
    // opener: the program that opens a file with the desktop's default application.
    explicit DesktopLauncher(QString opener = QStringLiteral("xdg-open"));
    qint64 LaunchProgram(const QString &commandLine, int windowStyle) override;

    // What would run: the program and its single argument.
    struct Launch {
        QString program;
        QString argument;
    };
    Launch resolve(const QString &commandLine) const;

private:
    QString m_opener;
};

// Turns a path built with "\" separators into a native one.
QString NativePath(const QString &windowsPath);

} // namespace tavelor
