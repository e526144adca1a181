#pragma once

#include <QString>

namespace tavelor {

// "PROGRAM " + directory + "\" + base name + extension: the classic command line
// of the notes and manual commands.
QString ProgramCommandLine(const QString &program, const QString &directory,
                           const QString &baseName, const QString &extension);

// What a command line asks for. "NOTEPAD.EXE <file>" opens the file in the text
// editor; "WINHELP.EXE <file>.HLP" opens the manual, shipped as <file>.html.
// For reading a classic command line only: the commands launch the paths they
// built, never a line parsed back.
struct LaunchIntent {
    enum class Kind { None, TextFile, Manual };
    Kind kind = Kind::None;
    QString path;
};
LaunchIntent IntentOf(const QString &commandLine);

} // namespace tavelor
