#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cstdint>
#include <stdexcept>

namespace tavelor {

// Raised when a value does not fit a 16-bit signed integer. what() is UTF-8;
// description() gives the message in the user's language.
class OverflowError : public std::runtime_error {
public:
    OverflowError();
    QString description() const;
};

// Leading number of a text: blanks, tabs and line feeds are ignored wherever they
// stand; optional sign, digits, optional "." and fraction, optional exponent (E or
// D); or an integer after &H (hexadecimal) or &O (octal). Stops at the first
// other character; no digits gives 0. A magnitude beyond a double gives ±infinity.
double ValueOfText(const QString &text);

// Nearest integer, exact halves to the even neighbour. Throws OverflowError
// outside -32768..32767 (and for infinities and NaN).
std::int16_t RoundToInteger(double value);

// Largest whole number not above the value.
double IntegerPart(double value);

QDate AddDays(QDate date, int count);
QDate AddWeeks(QDate date, int count);
// Same day of the month, count months later; clamped to the target month's end.
QDate AddMonths(QDate date, int count);

// The program speaks French only: its dates and numbers are French (France)
// whatever the system's locale, since a foreign date form inside a French window
// misleads (1/3/2027 read as the 1st of March).
const QLocale &ProgramLocale();

// "dddd dd mmmm yyyy" in French: "vendredi 01 mars 2024".
QString LongDateText(QDate date);
// The French short date form: "01/03/2024".
QString ShortDateText(QDate date);
// The French long time form without a time-zone name: "14:07:09".
QString LongTimeText(QTime time);

QString IntegerText(long long value);
// Shortest decimal text, at most 7 significant digits for a float and 15 for a
// double; the French decimal comma; no trailing zeros, no digit grouping.
// Digits, signs and the exponent are always "0"-"9", "-", "+" and "E", so
// ValueOfText reads the text back whatever the locale would write for them.
QString RealText(float value);
QString RealText(double value);

} // namespace tavelor
