#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <variant>

namespace tavelor {

// A cell of the dates table holds a text or a date; a date is shown as its
// short date text.
using CellValue = std::variant<QString, QDate>;

QString CellText(const CellValue &value);

inline constexpr int TableRowCount = 10;
inline constexpr int TableColumnCount = 4;

// One row as the grid writes it: the four values of columns 0 to 3, an omitted
// value already replaced by the empty text.
struct TableRow {
    std::array<CellValue, TableColumnCount> cells;
};

using DatesTable = std::array<TableRow, TableRowCount>;

// The ten rows that follow from a start of pregnancy (the conception date, DDG): column titles,
// then the delivery window, declaration, nuchal scan, triple test and later scans.
DatesTable DatesTableFor(QDate start);

// Forty empty cells, as the reset command writes them.
DatesTable EmptyDatesTable();

} // namespace tavelor
