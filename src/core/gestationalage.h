#pragma once

#include <QDate>

#include <compare>

namespace tavelor {

// French practice counts a pregnancy's age in weeks of amenorrhoea (SA), from
// the last period of a 28-day cycle; the start of pregnancy (DDG) is conception,
// 14 days later.
inline constexpr int AmenorrhoeaBeforeStartDays = 14;

// An age of a pregnancy, in days of amenorrhoea.
struct GestationalAge {
    int days = 0;

    static constexpr GestationalAge Weeks(int weeks, int days = 0) { return {7 * weeks + days}; }
    // The whole weeks, and the days beyond them: 12+3 is 87 days.
    constexpr int weeks() const { return days / 7; }
    constexpr int dayOfWeek() const { return days % 7; }
    auto operator<=>(const GestationalAge &) const = default;
};

// The day a pregnancy started on start is this old.
QDate DayAtAge(QDate start, GestationalAge age);
// How old on day a pregnancy started on start is.
GestationalAge AgeOn(QDate start, QDate day);
// The start of a pregnancy this old on day.
QDate StartForAge(QDate day, GestationalAge age);

} // namespace tavelor
