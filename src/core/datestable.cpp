#include "datestable.h"

#include "conversions.h"

namespace tavelor {

QString CellText(const CellValue &value) {
    if (const auto *date = std::get_if<QDate>(&value))
        return ShortDateText(*date);
    return std::get<QString>(value);
}

DatesTable DatesTableFor(QDate conception) {
    const QString none;
    const auto weeks = [conception](int count) {
        return CellValue(AddWeeks(conception, count));
    };
    return {{
        {{QStringLiteral("DATES"), QStringLiteral("Au + tôt"), QStringLiteral("Idéalement"),
          QStringLiteral("Au + tard")}},
        {{QStringLiteral("Conception"), none, conception, none}},
        // Only this row's middle cell counts calendar months; all others whole weeks.
        {{QStringLiteral("Accouchement (37-40)"), weeks(35), AddMonths(conception, 9), weeks(40)}},
        {{QStringLiteral("*"), none, weeks(5), weeks(12)}},
        {{QStringLiteral("Déclaration"), none, none, weeks(13)}},
        {{QStringLiteral("Nuque (12)"), weeks(9), weeks(10), weeks(11)}},
        {{QStringLiteral("TriploTest (16)"), weeks(12), weeks(14), weeks(16)}},
        {{QStringLiteral("Prochaine Echo (22)"), none, weeks(20), none}},
        {{QStringLiteral("O'Sullivan (26)"), none, weeks(24), none}},
        {{QStringLiteral("Dernière Echo (32)"), none, weeks(30), none}},
    }};
}

DatesTable EmptyDatesTable() {
    DatesTable table;
    for (auto &row : table)
        row.cells.fill(QString());
    return table;
}

} // namespace tavelor
