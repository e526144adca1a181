#pragma once

#include "core/clock.h"

#include <QString>

namespace tavelor {

// Message-box style values: the button set plus the icon.
namespace BoxStyle {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int Stop = 16;
inline constexpr int Question = 32;
inline constexpr int Information = 64;
} // namespace BoxStyle

// Answer codes of a message box.
namespace BoxAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
} // namespace BoxAnswer

// A modal message box: the box text, the style value and the title; gives the
// answer code of the button pressed.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int Show(const QString &text, int style, const QString &title) = 0;
};

// Starts another program and returns at once; gives a task identifier, 0 when
// nothing could be started.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual qint64 LaunchProgram(const QString &commandLine, int windowStyle) = 0;
};

// Where the running program lives and what it is called.
class ProgramInfo {
public:
    virtual ~ProgramInfo() = default;
    virtual QString ProgramDirectory() const = 0;
    virtual QString ExecutableBaseName() const = 0;
    // Where per-user files go when the program's directory cannot take them.
    virtual QString UserDataDirectory() const = 0;
};

// Ends the whole program at once, without closing events and without saving.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void EndProgram() = 0;
};

// What the windows receive from the desktop.
struct Services {
    Clock &clock;
    MessageBoxService &messageBoxes;
    ProgramLauncher &launcher;
    ProgramInfo &program;
    ProgramEnd &programEnd;
};

} // namespace tavelor
