#include "core/datestable.h"
#include "core/recalculation.h"

#include <QLocale>
#include <QTest>

using namespace tavelor;
using namespace Qt::StringLiterals;

namespace {

QStringList rowTexts(const TableRow &row) {
    QStringList texts;
    for (const auto &cell : row.cells)
        texts << CellText(cell);
    return texts;
}

} // namespace

class TestDatesTable : public QObject {
    Q_OBJECT

private slots:

    void exampleFromFirstMarch_data();
    void exampleFromFirstMarch();
    void monthEndClampsOnlyTheMonthCell();
    void emptyTableHasFortyEmptyCells();
};

void TestDatesTable::exampleFromFirstMarch_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("titles") << 0
                            << QStringList{u"DATES"_s, u"Au + tôt"_s, u"Idéalement"_s,
                                           u"Au + tard"_s};
    QTest::newRow("conception") << 1 << QStringList{u"Conception"_s, u""_s, u"22/12/2023"_s, u""_s};
    QTest::newRow("delivery") << 2
                              << QStringList{u"Accouchement (37-40)"_s, u"23/08/2024"_s,
                                             u"22/09/2024"_s, u"27/09/2024"_s};
    QTest::newRow("star") << 3 << QStringList{u"*"_s, u""_s, u"26/01/2024"_s, u"15/03/2024"_s};
    QTest::newRow("declaration") << 4
                                 << QStringList{u"Déclaration"_s, u""_s, u""_s, u"22/03/2024"_s};
    QTest::newRow("nuchal") << 5
                            << QStringList{u"Nuque (12)"_s, u"23/02/2024"_s, u"01/03/2024"_s,
                                           u"08/03/2024"_s};
    QTest::newRow("triple test") << 6
                                 << QStringList{u"TriploTest (16)"_s, u"15/03/2024"_s,
                                                u"29/03/2024"_s, u"12/04/2024"_s};
    QTest::newRow("next scan") << 7
                               << QStringList{u"Prochaine Echo (22)"_s, u""_s, u"10/05/2024"_s,
                                              u""_s};
    QTest::newRow("glucose test") << 8
                                  << QStringList{u"O'Sullivan (26)"_s, u""_s, u"07/06/2024"_s,
                                                 u""_s};
    QTest::newRow("last scan") << 9
                               << QStringList{u"Dernière Echo (32)"_s, u""_s, u"19/07/2024"_s,
                                              u""_s};
}

void TestDatesTable::exampleFromFirstMarch() {
    QFETCH(int, row);
    QFETCH(QStringList, expected);

    // Today 1 March 2024 with LCC 55: 84 days, conception on 22 December 2023.
    const Results r = ComputeResults(55, QDate(2024, 3, 1));
    QCOMPARE(r.j, std::int16_t(84));
    QCOMPARE(r.ddg, QDate(2023, 12, 22));
    QCOMPARE(rowTexts(r.table[row]), expected);
}

void TestDatesTable::monthEndClampsOnlyTheMonthCell() {
    const Results r = ComputeResults(55, QDate(2023, 8, 9));
    QCOMPARE(r.ddg, QDate(2023, 5, 31));
    QCOMPARE(rowTexts(r.table[2]), (QStringList{u"Accouchement (37-40)"_s, u"31/01/2024"_s,
                                                u"29/02/2024"_s, u"06/03/2024"_s}));
    // Dates are kept as dates, not texts, so the grid can write them as it sees fit.
    QVERIFY(std::holds_alternative<QDate>(r.table[2].cells[2]));
    QVERIFY(std::holds_alternative<QString>(r.table[2].cells[0]));
}

void TestDatesTable::emptyTableHasFortyEmptyCells() {
    const DatesTable table = EmptyDatesTable();
    for (const TableRow &row : table)
        QCOMPARE(rowTexts(row), QStringList(4, QString()));
}

QTEST_GUILESS_MAIN(TestDatesTable)
#include "tst_datestable.moc"
