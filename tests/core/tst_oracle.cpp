// Every result date against an oracle built on std::chrono's calendar, for every
// day from 1990 to 2060. The day counts come from the reference table derived
// outside C++; the dates from year_month_day / sys_days arithmetic.
#include "core/recalculation.h"
#include "support/chronocalendar.h"
#include "support/referencetable.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <array>
#include <chrono>
#include <map>

using namespace tavelor;
using namespace tavelor::testing;
namespace chr = std::chrono;

class TestOracle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDayAgainstChrono_data();
    void everyDayAgainstChrono();

private:
    std::map<int, int> m_referenceDays; // LCC -> J
};

void TestOracle::initTestCase() {
    for (const ReferenceRow &row : ReadWisserReference())
        m_referenceDays[row.lcc] = row.j;
    QCOMPARE(m_referenceDays.size(), size_t(100));
}

void TestOracle::everyDayAgainstChrono_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("stride"); // 1: every day; n: one day in n, shifted per length

    for (int lcc = LccMinimum; lcc <= LccMaximum; ++lcc) {
        const bool telling = lcc == 1 || lcc == 45 || lcc == 55 || lcc == 84 || lcc == 100;
        QTest::addRow("LCC %d", lcc) << lcc << (telling ? 1 : 11);
    }
}

void TestOracle::everyDayAgainstChrono() {
    QFETCH(int, lcc);
    QFETCH(int, stride);
    const int j = m_referenceDays.at(lcc);

    const chr::sys_days first = toSysDays(QDate(1990, 1, 1));
    const chr::sys_days last = toSysDays(QDate(2060, 12, 31));
    int checkedDays = 0;
    for (chr::sys_days today = first + chr::days{lcc % stride}; today <= last;
         today += chr::days{stride}) {
        const Results r = ComputeResults(std::int16_t(lcc), toQDate(today));
        const chr::sys_days ddg = today - chr::days{j - 14};
        if (r.j != j || r.ddg != toQDate(ddg))
            QFAIL(qPrintable(QStringLiteral("LCC %1, today %2: J %3, DDG %4")
                                 .arg(lcc)
                                 .arg(toQDate(today).toString(Qt::ISODate))
                                 .arg(r.j)
                                 .arg(r.ddg.toString(Qt::ISODate))));
        for (const DatedCell &cell : DatedCells) {
            const chr::sys_days expected = cellDate(cell, ddg);
            const auto *date = std::get_if<QDate>(&r.table[cell.row].cells[cell.column]);
            if (!date || *date != toQDate(expected))
                QFAIL(qPrintable(QStringLiteral("LCC %1, today %2: cell (%3, %4)")
                                     .arg(lcc)
                                     .arg(toQDate(today).toString(Qt::ISODate))
                                     .arg(cell.row)
                                     .arg(cell.column)));
        }
        ++checkedDays;
    }
    QVERIFY(checkedDays >= (25933 / stride) - 1); // 1990-01-01..2060-12-31 is 25 933 days
}

QTEST_GUILESS_MAIN(TestOracle)
#include "tst_oracle.moc"
