#pragma once

#include <QString>

namespace tavelor {

class ProgramLauncher;

// "PROGRAM " + directory + "\" + base name + extension: the classic command line
// of the notes and manual commands.
QString ProgramCommandLine(const QString &program, const QString &directory,
                           const QString &baseName, const QString &extension);

// What a command line asks for. "NOTEPAD.EXE <file>" opens the file in the text
// editor; "WINHELP.EXE <file>.HLP" opens the manual, shipped as <file>.html.
struct LaunchIntent {
    enum class Kind { None, TextFile, Manual };
    Kind kind = Kind::None;
    QString path;
};
LaunchIntent IntentOf(const QString &commandLine);

// Hands a command line's intent to the launcher; false when the line names no
// known program or nothing could be started.
bool LaunchCommandLine(ProgramLauncher &launcher, const QString &commandLine);

} // namespace tavelor
