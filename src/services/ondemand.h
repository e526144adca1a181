#pragma once

#include <QString>
#include <QtGlobal>

namespace tavelor {

// What start-up does not need is not loaded at start-up: printing (the toolkit's
// print support) and the calendar file (libical) are modules beside the
// executable, loaded the first time they are used and kept until the end.

// Where the modules are: beside the executable unless set (the tests point at
// the build's own). Never read from the environment, which would let anyone
// who can set a variable choose the code the program runs.
void SetModuleDirectory(const QString &directory);
QString ModuleDirectory();
// The function a module exports, or null with the reason in *why.
QFunctionPointer ModuleFunction(const char *module, const char *function, QString *why = nullptr);

} // namespace tavelor
