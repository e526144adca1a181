#include "datestable.h"

#include "conversions.h"

namespace tavelor {

QString CellText(const CellValue &value) {
    if (const auto *date = std::get_if<QDate>(&value))
        return ShortDateText(*date);
    return std::get<QString>(value);
}

DatesTable DatesTableFor(QDate start) {
    const QString none;
    const auto weeksOn = [start](int count) {
        return CellValue(AddWeeks(start, count));
    };
    return {{
        {{QStringLiteral("DATES"), QStringLiteral("Au + tôt"), QStringLiteral("Idéalement"),
          QStringLiteral("Au + tard")}},
        {{QStringLiteral("Conception"), none, start, none}},
        // Only this row's middle cell counts calendar months; all others whole weeks.
        {{QStringLiteral("Accouchement (37-40)"), weeksOn(35), AddMonths(start, 9), weeksOn(40)}},
        {{QStringLiteral("*"), none, weeksOn(5), weeksOn(12)}},
        {{QStringLiteral("Déclaration"), none, none, weeksOn(13)}},
        {{QStringLiteral("Nuque (12)"), weeksOn(9), weeksOn(10), weeksOn(11)}},
        {{QStringLiteral("TriploTest (16)"), weeksOn(12), weeksOn(14), weeksOn(16)}},
        {{QStringLiteral("Prochaine Echo (22)"), none, weeksOn(20), none}},
        {{QStringLiteral("O'Sullivan (26)"), none, weeksOn(24), none}},
        {{QStringLiteral("Dernière Echo (32)"), none, weeksOn(30), none}},
    }};
}

DatesTable EmptyDatesTable() {
    DatesTable table;
    for (auto &row : table)
        row.cells.fill(QString());
    return table;
}

} // namespace tavelor
