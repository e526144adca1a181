#pragma once

// Calendar arithmetic on std::chrono's types, written apart from the code under
// test, so date results can be checked against it.
#include <QDate>

#include <array>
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

// The dated cells of the table: row, column and offset from the conception date.
struct DatedCell {
    int row;
    int column;
    int weeks;  // whole weeks, or
    int months; // calendar months (only the ideal delivery date)
};

inline constexpr std::array<DatedCell, 16> DatedCells{{
    {1, 2, 0, 0},
    {2, 1, 35, 0},
    {2, 2, 0, 9},
    {2, 3, 40, 0},
    {3, 2, 5, 0},
    {3, 3, 12, 0},
    {4, 3, 13, 0},
    {5, 1, 9, 0},
    {5, 2, 10, 0},
    {5, 3, 11, 0},
    {6, 1, 12, 0},
    {6, 2, 14, 0},
    {6, 3, 16, 0},
    {7, 2, 20, 0},
    {8, 2, 24, 0},
    {9, 2, 30, 0},
}};

// The date a dated cell holds for a conception date.
inline std::chrono::sys_days cellDate(const DatedCell &cell, std::chrono::sys_days conception) {
    return cell.months ? plusMonths(conception, cell.months)
                       : conception + std::chrono::weeks{cell.weeks};
}

} // namespace tavelor::testing
