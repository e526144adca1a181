#pragma once

#include <QString>

namespace tavelor {

class Clock;
class ProgramInfo;
class ProgramLauncher;
struct Services;

// The line written into the journal: a line break, the date, a blank, the time, a
// line break. The date is read before the time.
QString NotesStamp(const Clock &clock);

// Appends the stamp to the notes file beside the program (or, when that directory
// cannot be written, in the user's data directory), then opens the file in the
// text editor. Reports a stamp that could not be written (and opens nothing then),
// and an editor that could not be started.
void NotesCommand(Services &services);

// The manual the help command opens: <directory>/<base name>.html.
QString ManualPath(const ProgramInfo &program);
// Opens the manual in the help viewer.
void ManualCommand(const ProgramInfo &program, ProgramLauncher &launcher);

} // namespace tavelor
