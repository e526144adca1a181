#include "core/conversions.h"
#include "core/datingsheet.h"
#include "core/recalculation.h"
#include "support/chronocalendar.h"
#include "support/datinginputs.h"
#include "support/referencetable.h"

#include <QTest>

using namespace tavelor;
using tavelor::testing::Inputs;
using tavelor::testing::WisserInputs;

namespace {

// The formulas as the test data name them.
DatingFormula::Id formulaNamed(const QString &key) {
    if (key == QLatin1String("robinson"))
        return DatingFormula::Id::Robinson;
    if (key == QLatin1String("intergrowth"))
        return DatingFormula::Id::Intergrowth;
    return DatingFormula::Id::Wisser;
}

const QDate Today(2024, 3, 1);

} // namespace

class TestDatingSheet : public QObject {
    Q_OBJECT

private slots:
    void publishedValues_data();
    void publishedValues();
    void scanTodayIsTheMainWindow();
    void earlierScanMovesTheDates_data();
    void earlierScanMovesTheDates();
    void domainEdges_data();
    void domainEdges();
    void everyScanDateAgainstChrono_data();
    void everyScanDateAgainstChrono();
    void refusedInput_data();
    void refusedInput();
};

void TestDatingSheet::publishedValues_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("days");
    const auto rows =
        testing::ReadTsv(QStringLiteral(TAVELOR_SUPPORT_DATA_DIR "/published_dating.tsv"), 4);
    QVERIFY(rows.size() >= 8);
    for (const QStringList &f : rows) {
        QVERIFY(!f.isEmpty());
        QTest::addRow("%s %s mm", qPrintable(f[0]), qPrintable(f[1]))
            << f[0] << f[1].toInt() << f[2].toInt() * 7 + f[3].toInt();
    }
}

void TestDatingSheet::publishedValues() {
    QFETCH(QString, formula);
    QFETCH(int, lcc);
    QFETCH(int, days);
    const DatingFormula::Id id = formulaNamed(formula);
    QCOMPARE(Formula(id).days(lcc), days);
    // The sheet reads the same within its dating range, with the age texts of
    // the main window.
    const DatingSheet sheet = Inputs(lcc, Today, Today).sheet();
    const FormulaReading &reading = sheet.reading(id);
    QCOMPARE(reading.inDomain, lcc <= DatingMaximumLcc);
    if (!reading.inDomain)
        return;
    QCOMPARE(reading.daysAtScan, days);
    QCOMPARE(AgeText(reading.daysAtScan), AgeText(days));
}

void TestDatingSheet::scanTodayIsTheMainWindow() {
    for (const QDate today : {Today, QDate(2023, 8, 9), QDate(2024, 12, 31)}) {
        // Beyond 84 mm a length no longer dates: the sheet retains nothing.
        for (int lcc = FirstTrimesterMaximumLcc + 1; lcc <= LccMaximum; ++lcc) {
            const DatingSheet sheet = WisserInputs(lcc, today, today).sheet();
            QVERIFY(!sheet.retained());
            QVERIFY(!sheet.term.isValid());
        }
        for (int lcc = LccMinimum; lcc <= FirstTrimesterMaximumLcc; ++lcc) {
            const Results main = ComputeResults(std::int16_t(lcc), today);
            const DatingSheet sheet = WisserInputs(lcc, today, today).sheet();
            const FormulaReading &wisser = sheet.wisser();
            QVERIFY(wisser.inDomain);
            QCOMPARE(wisser.daysAtScan, int(main.j));
            QCOMPARE(wisser.start, main.ddg);
            QCOMPARE(LongDateText(wisser.start), main.conceptionText);
            QCOMPARE(AgeText(wisser.daysAtScan), main.ageText);
            QCOMPARE(wisser.daysToday, wisser.daysAtScan);
            QCOMPARE(wisser.differenceWithReference, 0);
            // The main window's dates follow from the same start.
            QCOMPARE(sheet.decision.start, main.ddg);
            const DatesTable dates = DatesTableFor(sheet.decision.start);
            for (int r = 0; r < TableRowCount; ++r)
                for (int c = 0; c < TableColumnCount; ++c)
                    QCOMPARE(CellText(dates[r].cells[c]), CellText(main.table[r].cells[c]));
        }
    }
}

void TestDatingSheet::earlierScanMovesTheDates_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("daysAgo");
    for (int lcc : {10, 52, 84})
        for (int ago : {1, 30, 300})
            QTest::addRow("%d mm, %d days ago", lcc, ago) << lcc << ago;
}

void TestDatingSheet::earlierScanMovesTheDates() {
    QFETCH(int, lcc);
    QFETCH(int, daysAgo);
    const DatingSheet now = WisserInputs(lcc, Today, Today).sheet();
    const DatingSheet earlier = WisserInputs(lcc, Today.addDays(-daysAgo), Today).sheet();
    for (std::size_t i = 0; i < now.readings.size(); ++i) {
        const FormulaReading &a = now.readings[i];
        const FormulaReading &b = earlier.readings[i];
        QCOMPARE(b.inDomain, a.inDomain);
        if (!a.inDomain)
            continue;
        QCOMPARE(b.daysAtScan, a.daysAtScan);
        QCOMPARE(b.start, a.start.addDays(-daysAgo));
        QCOMPARE(b.daysToday, a.daysToday + daysAgo);
        QCOMPARE(b.daysToday, a.daysAtScan + daysAgo);
        QCOMPARE(b.differenceWithReference, a.differenceWithReference);
    }
    QCOMPARE(earlier.decision.start, now.wisser().start.addDays(-daysAgo));
}

void TestDatingSheet::domainEdges_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("lcc");
    QTest::addColumn<bool>("inDomain");
    // Each formula's own domain, and at most 84 mm for every one.
    QTest::newRow("Robinson 9,9") << "robinson" << 9.9 << false;
    QTest::newRow("Robinson 10") << "robinson" << 10.0 << true;
    QTest::newRow("Robinson 84") << "robinson" << 84.0 << true;
    QTest::newRow("Robinson 84,1") << "robinson" << 84.1 << false;
    QTest::newRow("INTERGROWTH 14,9") << "intergrowth" << 14.9 << false;
    QTest::newRow("INTERGROWTH 15") << "intergrowth" << 15.0 << true;
    QTest::newRow("INTERGROWTH 84") << "intergrowth" << 84.0 << true;
    QTest::newRow("INTERGROWTH 84,1") << "intergrowth" << 84.1 << false;
    QTest::newRow("INTERGROWTH 95") << "intergrowth" << 95.0 << false;
    QTest::newRow("Wisser 1") << "wisser" << 1.0 << true;
    QTest::newRow("Wisser 84") << "wisser" << 84.0 << true;
    QTest::newRow("Wisser 84,1") << "wisser" << 84.1 << false;
}

void TestDatingSheet::domainEdges() {
    QFETCH(QString, formula);
    QFETCH(double, lcc);
    QFETCH(bool, inDomain);
    const DatingSheet sheet = Inputs(lcc, Today, Today).sheet();
    const FormulaReading &reading = sheet.reading(formulaNamed(formula));
    QCOMPARE(reading.inDomain, inDomain);
    QCOMPARE(reading.start.isValid(), inDomain);
    QCOMPARE(reading.daysAtScan > 0, inDomain);
}

void TestDatingSheet::everyScanDateAgainstChrono_data() {
    QTest::addColumn<QDate>("today");
    // Across a leap day, a year's end and a month's end.
    QTest::newRow("2024-03-15") << QDate(2024, 3, 15);
    QTest::newRow("2025-01-02") << QDate(2025, 1, 2);
    QTest::newRow("2023-08-31") << QDate(2023, 8, 31);
}

void TestDatingSheet::everyScanDateAgainstChrono() {
    using namespace testing;
    namespace chr = std::chrono;
    QFETCH(QDate, today);
    const chr::sys_days now = toSysDays(today);
    int checked = 0;
    for (int lcc = LccMinimum; lcc <= FirstTrimesterMaximumLcc; ++lcc) {
        for (int ago = lcc % 3; ago <= ScanDateReachDays; ago += 3) {
            const chr::sys_days scan = now - chr::days{ago};
            const DatingSheet sheet = WisserInputs(lcc, toQDate(scan), today).sheet();
            for (const FormulaReading &reading : sheet.readings) {
                if (!reading.inDomain)
                    continue;
                const chr::sys_days conception = scan - chr::days{reading.daysAtScan - 14};
                if (reading.start != toQDate(conception) ||
                    reading.daysToday != reading.daysAtScan + ago)
                    QFAIL(qPrintable(QStringLiteral("%1 mm, %2 days ago, %3")
                                         .arg(lcc)
                                         .arg(ago)
                                         .arg(reading.formula->name)));
            }
            const chr::sys_days wisser = toSysDays(sheet.wisser().start);
            const DatesTable dates = DatesTableFor(sheet.decision.start);
            for (const DatedCell &cell : DatedCells) {
                const auto *date = std::get_if<QDate>(&dates[cell.row].cells[cell.column]);
                if (!date || *date != toQDate(cellDate(cell, wisser)))
                    QFAIL(qPrintable(QStringLiteral("%1 mm, %2 days ago: cell (%3, %4)")
                                         .arg(lcc)
                                         .arg(ago)
                                         .arg(cell.row)
                                         .arg(cell.column)));
            }
            ++checked;
        }
    }
    QVERIFY(checked > 8000); // every length at one scan date in three, shifted per length
}

void TestDatingSheet::refusedInput_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<QDate>("scan");
    QTest::addColumn<int>("kind"); // -1: accepted
    using Kind = DatingSheetError::Kind;
    QTest::newRow("today") << 55 << Today << -1;
    QTest::newRow("300 days ago") << 55 << Today.addDays(-300) << -1;
    QTest::newRow("301 days ago") << 55 << Today.addDays(-301) << int(Kind::DateTooOld);
    QTest::newRow("tomorrow") << 55 << Today.addDays(1) << int(Kind::DateInFuture);
    QTest::newRow("no date") << 55 << QDate() << int(Kind::DateInvalid);
    QTest::newRow("0 mm") << 0 << Today << int(Kind::OutOfRange);
    QTest::newRow("101 mm") << 101 << Today << int(Kind::AboveRange);
}

void TestDatingSheet::refusedInput() {
    QFETCH(int, lcc);
    QFETCH(QDate, scan);
    QFETCH(int, kind);
    const Inputs typed(lcc, scan, Today);
    const QList<DatingSheetError> problems = typed.problems();
    QCOMPARE(problems.isEmpty() ? -1 : int(problems.first().kind()), kind);
    // A sheet only for inputs nothing refuses.
    QCOMPARE(bool(DatePregnancy(typed).sheet), problems.isEmpty());
}

QTEST_GUILESS_MAIN(TestDatingSheet)
#include "tst_datingsheet.moc"
