#pragma once

#include "services/services.h"

namespace tavelor {

// Opens files with the desktop's default application. The path is passed as one
// argument, never through a shell.
class DesktopLauncher final : public ProgramLauncher {
public:
    // opener: the program that opens a file with the desktop's default application.
    explicit DesktopLauncher(QString opener = QStringLiteral("xdg-open"));
    bool openTextFile(const QString &path) override;
    bool openManual(const QString &path) override;

private:
    bool open(const QString &path);
    QString m_opener;
};

} // namespace tavelor
