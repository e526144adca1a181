#pragma once

#include <QDate>
#include <QString>

namespace tavelor {

// A date as typed in a jj/mm/aaaa field, read as a whole once typed: nothing is
// moved, clamped or completed.
struct TypedDate {
    enum class State {
        Empty,      // no digit typed
        Incomplete, // some digits, not a whole date
        ShortYear,  // day and month there, the year on two digits ("1/12/26")
        NotADate,   // a whole date that names no calendar day (31/04, 29/02/2025)
        Date,
    };
    State state = State::Empty;
    QDate date; // valid only in the Date state

    // A date given whole (by a source other than typing); none is empty.
    static TypedDate Whole(QDate day) { return {day.isValid() ? State::Date : State::Empty, day}; }
};

// Reads "d/m/yyyy": the day and the month on one or two digits, as people write
// them ("1/12/2026"), the year on four. Blanks and the input mask's place
// holders count as missing digits.
TypedDate ReadTypedDate(const QString &text);

} // namespace tavelor
