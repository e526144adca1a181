#pragma once

#include <QDate>
#include <QString>

namespace tavelor {

// A date as typed in a jj/mm/aaaa field, read as a whole once typed: nothing is
// moved, clamped or completed.
struct TypedDate {
    enum class State {
        Empty,      // no digit typed
        Incomplete, // some digits, not all eight
        NotADate,   // eight digits that name no calendar day (31/04, 29/02/2025)
        Date,
    };
    State state = State::Empty;
    QDate date; // valid only in the Date state
};

// Reads "dd/MM/yyyy"; blanks and the input mask's place holders count as missing
// digits.
TypedDate ReadTypedDate(const QString &text);

} // namespace tavelor
