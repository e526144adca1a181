#include "core/conversions.h"
#include "core/datingsheet.h"
#include "core/recalculation.h"
#include "output/sheetwords.h"
#include "support/chronocalendar.h"
#include "support/datinginputs.h"
#include "support/referencetable.h"

#include <QTest>

using namespace tavelor;
using tavelor::testing::Inputs;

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

// The main window's formula as the reference.
Inputs wisserSheet(double lcc, QDate scan, QDate today) {
    return Inputs(lcc, scan, today).reference(DatingFormula::Id::Wisser);
}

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
    void noticeNamesTheFormulasThatDrift();
    void everyScanDateAgainstChrono_data();
    void everyScanDateAgainstChrono();
    void refusedInput_data();
    void refusedInput();
    void refusalTexts();
    void warnings_data();
    void warnings();
    void aLengthAndAHeadThatDisagree_data();
    void aLengthAndAHeadThatDisagree();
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
            const DatingSheet sheet = wisserSheet(lcc, today, today).sheet();
            QVERIFY(!sheet.retained());
            QVERIFY(!sheet.term.isValid());
        }
        for (int lcc = LccMinimum; lcc <= FirstTrimesterMaximumLcc; ++lcc) {
            const Results main = ComputeResults(std::int16_t(lcc), today);
            const DatingSheet sheet = wisserSheet(lcc, today, today).sheet();
            const FormulaReading &wisser = sheet.wisser();
            QVERIFY(wisser.inDomain);
            QCOMPARE(wisser.daysAtScan, int(main.j));
            QCOMPARE(wisser.start, main.ddg);
            QCOMPARE(LongDateText(wisser.start), main.conceptionText);
            QCOMPARE(AgeText(wisser.daysAtScan), main.ageText);
            QCOMPARE(AgeTodayText(wisser.daysToday), main.ageText);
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
    const DatingSheet now = wisserSheet(lcc, Today, Today).sheet();
    const DatingSheet earlier = wisserSheet(lcc, Today.addDays(-daysAgo), Today).sheet();
    for (std::size_t i = 0; i < now.readings.size(); ++i) {
        const FormulaReading &a = now.readings[i];
        const FormulaReading &b = earlier.readings[i];
        QCOMPARE(b.inDomain, a.inDomain);
        if (!a.inDomain)
            continue;
        QCOMPARE(b.daysAtScan, a.daysAtScan);
        QCOMPARE(b.start, a.start.addDays(-daysAgo));
        QCOMPARE(b.daysToday, a.daysToday + daysAgo);
        // Past 42+6 weeks no age today is given.
        const int days = a.daysAtScan + daysAgo;
        QCOMPARE(AgeTodayText(b.daysToday),
                 days <= LatestInductionDays ? AgeText(days) : QString());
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

void TestDatingSheet::noticeNamesTheFormulasThatDrift() {
    // 84 mm: Wisser 94 days, Robinson 99, INTERGROWTH-21st 100.
    const DatingSheet at84 = wisserSheet(84, Today, Today).sheet();
    QCOMPARE(at84.wisser().daysAtScan, 94);
    QCOMPARE(at84.reading(DatingFormula::Id::Robinson).differenceWithReference, 5);
    QCOMPARE(at84.reading(DatingFormula::Id::Intergrowth).differenceWithReference, 6);
    QCOMPARE(NoticeText(at84),
             QStringLiteral("Écart de 4 jours ou plus avec Wisser : Robinson (1975, "
                            "BMUS 2009) (+5 jours) et INTERGROWTH-21st (2014) (+6 "
                            "jours)."));
    QCOMPARE(NoticeText(wisserSheet(55, Today, Today).sheet()), QString());
    // Out of its domain a formula never raises the notice: at 9 mm Robinson
    // and INTERGROWTH-21st have nothing to say; at 90 mm no formula has.
    QCOMPARE(NoticeText(wisserSheet(9, Today, Today).sheet()), QString());
    QCOMPARE(NoticeText(wisserSheet(90, Today, Today).sheet()), QString());
    QCOMPARE(DifferenceText(-2), QStringLiteral("-2 j"));
    QCOMPARE(DifferenceText(0), QStringLiteral("0 j"));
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
            const DatingSheet sheet = wisserSheet(lcc, toQDate(scan), today).sheet();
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

void TestDatingSheet::refusalTexts() {
    using Kind = DatingSheetError::Kind;
    QCOMPARE(RefusalText(Kind::DateInFuture), QStringLiteral("Date postérieure à aujourd'hui"));
    QCOMPARE(RefusalText(Kind::DateTooOld), QStringLiteral("Date de plus de 300 jours"));
    QCOMPARE(RefusalText(Kind::DateInvalid), QStringLiteral("Date inexistante"));
    QCOMPARE(EarliestScanDate(Today), QDate(2023, 5, 6)); // 300 days back across a leap day
}

void TestDatingSheet::warnings_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("pastTerm"); // the warning for the age today, if any
    QTest::addColumn<bool>("ageShown");
    QTest::addColumn<bool>("pastWindow");
    // CNGOF 2011: the term is exceeded from 42+0 (294 days) and labour induced
    // by 42+6 (300 days) at the latest. Wisser: 55 mm is 84 days (12+0), so
    // today is 41+6 when the scan was 209 days ago, 42+0 at 210, 42+6 at 216
    // and 43+0 at 217; 84 mm is 94 days (13+3); 10 mm is 50 days.
    const QString exceeded =
        QStringLiteral("Terme dépassé : déclenchement au plus tard à 42+6 SA (CNGOF 2011)");
    const QString wrong =
        QStringLiteral("Âge au-delà de 42+6 SA : vérifier la date de l'échographie ou la DDR");
    QTest::newRow("41+6 today") << 55 << 209 << "" << true << false;
    QTest::newRow("42+0 today") << 55 << 210 << exceeded << true << false;
    QTest::newRow("42+6 today") << 55 << 216 << exceeded << true << false;
    QTest::newRow("43+0 today") << 55 << 217 << wrong << false << false;
    QTest::newRow("84 mm, 200 days ago: 42+0") << 84 << 200 << exceeded << true << false;
    QTest::newRow("84 mm, 300 days ago") << 84 << 300 << wrong << false << false;
    QTest::newRow("10 mm, 250 days ago: 42+6") << 10 << 250 << exceeded << true << false;
    QTest::newRow("10 mm, 251 days ago: 43+0") << 10 << 251 << wrong << false << false;
    // Beyond 84 mm nothing is retained: no age, so no age past 42 weeks either.
    QTest::newRow("85 mm, today") << 85 << 0 << "" << false << true;
    QTest::newRow("100 mm, 250 days ago") << 100 << 250 << "" << false << true;
}

void TestDatingSheet::warnings() {
    QFETCH(int, lcc);
    QFETCH(int, daysAgo);
    QFETCH(QString, pastTerm);
    QFETCH(bool, ageShown);
    QFETCH(bool, pastWindow);
    const DatingSheet sheet = wisserSheet(lcc, Today.addDays(-daysAgo), Today).sheet();
    QStringList expected;
    if (!pastTerm.isEmpty())
        expected << pastTerm;
    if (pastWindow)
        expected << QStringLiteral(
            "Au-delà de 84 mm, la datation se fait sur le périmètre céphalique");
    if (lcc < 45)
        expected << QStringLiteral(
            "Datation précoce (LCC < 45 mm) : à confirmer à l'échographie du 1er trimestre");
    QCOMPARE(AgeTodayText(sheet).isEmpty(), !ageShown);
    if (ageShown)
        QCOMPARE(AgeTodayText(sheet), AgeText(lcc == 55 ? 84 + daysAgo : sheet.daysToday));
    QCOMPARE(WarningTexts(sheet), expected);
    if (!sheet.retained())
        return;
    QCOMPARE(AgeTodayText(sheet.wisser().daysToday).isEmpty(), !ageShown);
    // The dates themselves are still given: they do not depend on today.
    QVERIFY(sheet.wisser().start.isValid());
}

void TestDatingSheet::aLengthAndAHeadThatDisagree_data() {
    QTest::addColumn<double>("lcc");
    QTest::addColumn<double>("hc");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("gap"); // days; 0: they agree
    // Worked with Python from the published equations (days, nearest):
    // INTERGROWTH-21st CRL (Papageorghiou 2014), 40.9041 + 3.21585 sqrt(CRL) +
    // 0.348956 CRL: 90 mm is 102.8, 103 days (14+5), where Robinson stops at 84 mm;
    // INTERGROWTH-21st HC (Papageorghiou 2016), exp(0.05970 (ln HC)^2 +
    // 0.000000006409 HC^3 + 3.3258): 175 mm is 141.5, 142 days; 39 days apart,
    // beyond the 7 days of 9+0 to 15+6 (ACOG 2017). Robinson, 8.052 sqrt(CRL) +
    // 23.73: 80 mm is 95.7 days; HC 100 mm is 99.3, 99 days: within 7 days.
    const int robinson = int(DatingFormula::Id::Robinson);
    QTest::newRow("LCC 90, HC 175: 39 days apart") << 90.0 << 175.0 << robinson << 39;
    QTest::newRow("LCC 80, HC 100: they agree") << 80.0 << 100.0 << robinson << 0;
    // Beyond 95 mm no length dates: nothing to compare.
    QTest::newRow("LCC 100, HC 175") << 100.0 << 175.0 << robinson << 0;
}

void TestDatingSheet::aLengthAndAHeadThatDisagree() {
    QFETCH(double, lcc);
    QFETCH(double, hc);
    QFETCH(int, reference);
    QFETCH(int, gap);
    const DatingSheet sheet = Inputs(lcc, Today, Today)
                                  .reference(DatingFormula::Id(reference))
                                  .headCircumference(hc)
                                  .lastPeriod(Today.addDays(-100))
                                  .sheet();
    const QString said =
        QStringLiteral("LCC et périmètre céphalique discordants (%1 jours) : vérifier les mesures")
            .arg(gap);
    if (gap) {
        // Nothing retained, not even the last period, until a measurement is mended.
        QCOMPARE(sheet.measurementsGapDays.value_or(0), gap);
        QVERIFY(!sheet.retained());
        QVERIFY(WarningTexts(sheet).contains(said));
    } else {
        QVERIFY(!sheet.measurementsGapDays);
        QVERIFY(sheet.retained());
        QVERIFY(!WarningTexts(sheet).join(u'\n').contains(QStringLiteral("discordants")));
    }
}

QTEST_GUILESS_MAIN(TestDatingSheet)
#include "tst_datingsheet.moc"
