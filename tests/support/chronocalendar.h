#pragma once

// Calendar arithmetic on std::chrono's types, written apart from the code under
// test, so date results can be checked against it.
#include <QDate>

#include <chrono>

namespace tavelor::testing {

inline std::chrono::sys_days toSysDays(QDate d) {
    using namespace std::chrono;
    return sys_days{year{d.year()} / month{unsigned(d.month())} / day{unsigned(d.day())}};
}

inline QDate toQDate(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return QDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

// Same day count months later; a day beyond the month's end becomes its last day.
inline std::chrono::sys_days plusMonths(std::chrono::sys_days from, int count) {
    using namespace std::chrono;
    year_month_day shifted = year_month_day{from} + months{count};
    if (!shifted.ok())
        shifted = year_month_day{shifted.year() / shifted.month() / last};
    return sys_days{shifted};
}

} // namespace tavelor::testing
