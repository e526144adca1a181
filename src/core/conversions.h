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

// "dddd dd mmmm yyyy" in the user's locale: "vendredi 01 mars 2024" in French.
QString LongDateText(QDate date);
// The locale's short date form: "01/03/2024" in French.
QString ShortDateText(QDate date);
// The locale's long time form without a time-zone name: "14:07:09" in French.
QString LongTimeText(QTime time);

// The locale the texts follow: the system's, or French (France) where the system
// names none (the C and POSIX locales).
QLocale EffectiveLocale(const QLocale &system);

QString IntegerText(long long value);
// Shortest decimal text, at most 7 significant digits for a float and 15 for a
// double; the locale's decimal separator; no trailing zeros, no digit grouping.
// Digits, signs and the exponent are always "0"-"9", "-", "+" and "E", so
// ValueOfText reads the text back whatever the locale would write for them.
QString RealText(float value);
QString RealText(double value);

} // namespace tavelor
