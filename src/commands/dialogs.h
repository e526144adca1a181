#pragma once

#include <QString>

namespace tavelor {

class MessageBoxService;
class ProgramEnd;

QString FormulaText();
QString FormulaTitle();
QString AboutText();

// Shows the formula behind the calculation.
void FormulaCommand(MessageBoxService &boxes);
// Names the program, its version and what it computes.
void AboutCommand(MessageBoxService &boxes);
// Asks for confirmation; OK ends the program at once, anything else changes nothing.
void QuitCommand(MessageBoxService &boxes, ProgramEnd &programEnd);

} // namespace tavelor
