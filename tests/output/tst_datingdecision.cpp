/*
 * Checks how a pregnancy's start date is chosen between the scan, the last period and an assisted
 * conception, and how that choice reads on the dating sheet. Some tests fill a DecisionInputs by
 * hand and call DecideDating, which sets the gaps to the exact day; others go through the Inputs
 * builder, so that formulas, input checks, term and warnings take part too. The French sentences
 * are compared as well, so a change of wording in the application fails here. All the tests but
 * the last take rows from a paired data function; the last compares the date arithmetic with
 * std::chrono. Throughout, a start counts as day 14 of the age, so 100 days after it the age is
 * 114 days.
 */
#include "core/datingdecision.h"
#include "core/datingsheet.h"
#include "output/sheetwords.h"
#include "support/chronocalendar.h"
#include "support/datinginputs.h"

#include <QTest>

using namespace tavelor;
using tavelor::testing::Inputs;

namespace {

using Source = DatingSource;
// The data tables hold a source as an int, so this value shares a column with the cast
// DatingSource values and must stay different from each of them.
constexpr int None = -1; // no retained dating

// The reason a decision gives on a sheet whose length (5 mm) lies outside
// Robinson's domain.
QString reasonFor(const DatingDecision &decision, bool reliable) {
    // The sheet is filled by hand instead of being computed, so the sentence depends on the
    // decision passed in and on the few fields set here.
    DatingSheet sheet;
    sheet.inputs.reference = DatingFormula::Id::Robinson;
    sheet.inputs.lastPeriodReliable = reliable;
    // Each reading keeps the address of its formula, so the formula table must outlive the sheet.
    // The reason for a length outside the domain quotes the reference formula's name and range,
    // here Robinson and 10–84 mm.
    for (std::size_t i = 0; i < sheet.readings.size(); ++i)
        sheet.readings[i].formula = &DatingFormulas()[i];
    sheet.lcc = 5;
    sheet.measure = DatingMeasure::Length;
    sheet.decision = decision;
    return ReasonText(sheet);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once per row of the
// slot with the same name plus _data. The two names must therefore be changed together, or the
// test loses its rows and its QFETCH calls find nothing.
class TestDatingDecision : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void thresholdByAge_data();
    void thresholdByAge();
    void assistedConceptionAgainstTheScan_data();
    void assistedConceptionAgainstTheScan();
    void everySourceAlone_data();
    void everySourceAlone();
    void lengthsWithinTheDatingRange_data();
    void lengthsWithinTheDatingRange();
    void assistedConceptionDates_data();
    void assistedConceptionDates();
    void onTheSheet_data();
    void onTheSheet();
    void twinsAreDatedOnTheLargerLength_data();
    void twinsAreDatedOnTheLargerLength();
    void refusedInputs_data();
    void refusedInputs();
    void datesAgainstChrono();
};

// One row per outcome of the decision. A gap is the candidate's start minus the retained start, so
// the retained candidate shows 0 and an earlier one is negative. A source that gives no date has
// no entry, which makes the list shorter instead of leaving a hole.
void TestDatingDecision::rules_data() {
    QTest::addColumn<QDate>("scan"); // the scan's DDG, invalid: outside the domain
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<bool>("reliable");
    QTest::addColumn<QDate>("assisted");
    QTest::addColumn<int>("source");
    QTest::addColumn<QDate>("retained");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QList<int>>("gaps"); // each candidate's gap, in order scan, DDR, assisted

    // The scan, on 13 December 2026, dates the pregnancy from 4 October 2026
    // throughout; every age at the scan lies within 9+0 to 15+6 SA: 7 days.
    const QDate scan(2026, 10, 4);
    // A default QDate is invalid. In the input columns it means that the source is absent; in the
    // retained column it is the start expected when nothing can be retained.
    const QDate none;
    // 7 days either way: the last period holds; 8 days: the scan (more than 7).
    QTest::newRow("DDR 7 days before the scan")
        << scan << QDate(2026, 9, 27) << true << none << int(Source::LastPeriod)
        << QDate(2026, 9, 27)
        << "Écart de 7 jours avec l'échographie (seuil de 7 jours de 9+0 à 15+6 SA) : datation par "
           "la DDR retenue."
        << QList<int>{7, 0};
    // From 26 September to 13 December there are 78 days, plus 14 makes 92 days or 13+1, inside
    // the 7-day band. The scan now holds, so the gap is 26 September minus 4 October, -8, while
    // the sentence gives it without its sign.
    QTest::newRow("DDR 8 days before the scan")
        << scan << QDate(2026, 9, 26) << true << none << int(Source::Scan) << scan
        << "Écart de 8 jours avec la DDR (au-delà du seuil de 7 jours de 9+0 à 15+6 SA) : "
           "datation échographique retenue."
        << QList<int>{0, -8};
    QTest::newRow("DDR 7 days after the scan")
        << scan << QDate(2026, 10, 11) << true << none << int(Source::LastPeriod)
        << QDate(2026, 10, 11)
        << "Écart de 7 jours avec l'échographie (seuil de 7 jours de 9+0 à 15+6 SA) : datation par "
           "la DDR retenue."
        << QList<int>{-7, 0};
    // The last period is now the later start, so its gap is +8. With the row 8 days before, this
    // shows that the threshold applies to the size of the gap and not to its direction.
    QTest::newRow("DDR 8 days after the scan")
        << scan << QDate(2026, 10, 12) << true << none << int(Source::Scan) << scan
        << "Écart de 8 jours avec la DDR (au-delà du seuil de 7 jours de 9+0 à 15+6 SA) : "
           "datation échographique retenue."
        << QList<int>{0, 8};
    QTest::newRow("DDR 9 days before, the example")
        << scan << QDate(2026, 9, 25) << true << none << int(Source::Scan) << scan
        << "Écart de 9 jours avec la DDR (au-delà du seuil de 7 jours de 9+0 à 15+6 SA) : "
           "datation échographique retenue."
        << QList<int>{0, -9};
    // Both starts are equal, so the date alone cannot tell which source won; the source column
    // does, and the last period wins the tie. The sentence also needs the singular "jour" after 0.
    QTest::newRow("same day")
        << scan << scan << true << none << int(Source::LastPeriod) << scan
        << "Écart de 0 jour avec l'échographie (seuil de 7 jours de 9+0 à 15+6 SA) : datation par "
           "la DDR retenue."
        << QList<int>{0, 0};
    // One day is well within the threshold, so a reliable last period would hold here. Being
    // unreliable is enough to lose against a scan, whatever the gap.
    QTest::newRow("unreliable DDR 1 day off")
        << scan << QDate(2026, 10, 3) << false << none << int(Source::Scan) << scan
        << "DDR non fiable (écart de 1 jour avec l'échographie) : datation échographique retenue."
        << QList<int>{0, -1};
    // The reliable flag is still true here but has no effect without a last period. The scan is
    // the only candidate, hence a single gap.
    QTest::newRow("no DDR") << scan << none << true << none << int(Source::Scan) << scan
                            << "Pas de DDR connue : datation échographique retenue."
                            << QList<int>{0};
    // An assisted conception holds whatever the others say.
    QTest::newRow("assisted, 2 days from the scan")
        << scan << QDate(2026, 9, 20) << true << QDate(2026, 10, 2)
        << int(Source::AssistedConception) << QDate(2026, 10, 2)
        << "Date de conception assistée connue : la plus exacte, elle est retenue (écart de 2 "
           "jours avec l'échographie)."
        << QList<int>{2, -12, 0};
    // Outside the formula's domain the scan gives no date.
    QTest::newRow("DDR only")
        << none << QDate(2026, 9, 27) << true << none << int(Source::LastPeriod)
        << QDate(2026, 9, 27)
        << "LCC hors du domaine de Robinson (1975, BMUS 2009) (10–84 mm) : datation par la DDR "
           "retenue."
        << QList<int>{0};
    // Unreliability only matters when there is something better: with no scan date, the doubtful
    // last period is still retained and the sentence says so.
    QTest::newRow("unreliable DDR only")
        << none << QDate(2026, 9, 27) << false << none << int(Source::LastPeriod)
        << QDate(2026, 9, 27)
        << "LCC hors du domaine de Robinson (1975, BMUS 2009) (10–84 mm) : datation par la DDR "
           "retenue, bien que non fiable."
        << QList<int>{0};
    // With no scan date to compare with, the sentence drops the part in brackets about the gap.
    // The length outside the domain is not mentioned either, since the assisted conception settles
    // the dating.
    QTest::newRow("assisted only")
        << none << none << true << QDate(2026, 10, 2) << int(Source::AssistedConception)
        << QDate(2026, 10, 2)
        << "Date de conception assistée connue : la plus exacte, elle est retenue."
        << QList<int>{0};
    // No candidate at all: the source is empty, the start is invalid and the list of gaps has no
    // entry.
    QTest::newRow("nothing")
        << none << none << true << none << None << none
        << "LCC hors du domaine de Robinson (1975, BMUS 2009) (10–84 mm) et aucune autre date : "
           "pas de datation retenue."
        << QList<int>{};
}

// Turns a row into DecisionInputs, then checks the decision, its sentence and its gaps. The
// sentence goes through reasonFor with the same reliable flag, because the flag is also part of
// the inputs kept on a sheet.
void TestDatingDecision::rules() {
    QFETCH(QDate, scan);
    QFETCH(QDate, lastPeriod);
    QFETCH(bool, reliable);
    QFETCH(QDate, assisted);
    QFETCH(int, source);
    QFETCH(QDate, retained);
    QFETCH(QString, reason);
    QFETCH(QList<int>, gaps);
    DecisionInputs inputs;
    inputs.scanDate = QDate(2026, 12, 13);
    // A measurement is declared in each row, even where scanStart stays empty: the two together
    // describe a length that was taken but that the formula cannot date.
    inputs.measured = true;
    // Invalid dates must leave the optional fields unset. Assigning them would give an optional
    // that holds a value, and so a source that seems present with an unusable date.
    if (scan.isValid())
        inputs.scanStart = scan;
    if (lastPeriod.isValid())
        inputs.lastPeriodStart = lastPeriod;
    inputs.lastPeriodReliable = reliable;
    if (assisted.isValid())
        inputs.assistedStart = assisted;

    const DatingDecision decision = DecideDating(inputs);
    // Presence is compared first. QCOMPARE leaves the function when it fails, so the dereference
    // below is reached only with the presence the row expects, and the guard skips it for the None
    // row.
    QCOMPARE(decision.source.has_value(), source != None);
    if (decision.source)
        QCOMPARE(int(*decision.source), source);
    QCOMPARE(decision.start, retained);
    QCOMPARE(reasonFor(decision, reliable), reason);
    // The gaps are gathered into a plain list so that one comparison checks their number, their
    // order and their values.
    QList<int> seen;
    for (const DatingCandidate &candidate : decision.candidates)
        seen << candidate.gapDays;
    QCOMPARE(seen, gaps);
}

// Rows sit on both sides of the changes of band: a gap of 6 days goes to the scan at 8+6, where 5
// are allowed, but to the last period at 9+0, where 7 are. The expected fragment names the band,
// so a right source reached through the wrong band still fails.
void TestDatingDecision::thresholdByAge_data() {
    QTest::addColumn<GestationalAge>("ageByLastPeriod"); // at the scan
    QTest::addColumn<int>("gap");                        // days between the two starts
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("threshold");
    // ACOG Committee Opinion 700, Table 1, each row at its two edges: the last
    // period holds up to the threshold, the measurement one day beyond.
    const auto row = [](int weeks, int days, int gap, Source source, const char *threshold) {
        // The row name is built from its numbers, for example "9+0, 8 days", so a failure shows
        // the age and the gap at once.
        QTest::addRow("%d+%d, %d days", weeks, days, gap)
            << GestationalAge::Weeks(weeks, days) << gap << int(source)
            << QString::fromUtf8(threshold);
    };
    row(6, 0, 5, Source::LastPeriod, "seuil de 5 jours jusqu'à 8+6 SA");
    row(8, 6, 5, Source::LastPeriod, "seuil de 5 jours jusqu'à 8+6 SA");
    row(8, 6, 6, Source::Scan, "seuil de 5 jours jusqu'à 8+6 SA");
    row(9, 0, 6, Source::LastPeriod, "seuil de 7 jours de 9+0 à 15+6 SA");
    row(9, 0, 8, Source::Scan, "seuil de 7 jours de 9+0 à 15+6 SA");
    row(15, 6, 7, Source::LastPeriod, "seuil de 7 jours de 9+0 à 15+6 SA");
    row(15, 6, 8, Source::Scan, "seuil de 7 jours de 9+0 à 15+6 SA");
    row(16, 0, 10, Source::LastPeriod, "seuil de 10 jours de 16+0 à 21+6 SA");
    row(16, 0, 11, Source::Scan, "seuil de 10 jours de 16+0 à 21+6 SA");
    row(21, 6, 11, Source::Scan, "seuil de 10 jours de 16+0 à 21+6 SA");
    row(22, 0, 14, Source::LastPeriod, "seuil de 14 jours de 22+0 à 27+6 SA");
    row(27, 6, 15, Source::Scan, "seuil de 14 jours de 22+0 à 27+6 SA");
    row(28, 0, 21, Source::LastPeriod, "seuil de 21 jours à partir de 28+0 SA");
    row(28, 0, 22, Source::Scan, "seuil de 21 jours à partir de 28+0 SA");
}

// Works back from the wanted age to a last period start, then places the scan's start at the given
// gap on either side. For 9+0, 63 days less 14 leaves 49 days before 13 December, so the start is
// 25 October.
void TestDatingDecision::thresholdByAge() {
    QFETCH(GestationalAge, ageByLastPeriod);
    QFETCH(int, gap);
    QFETCH(int, source);
    QFETCH(QString, threshold);
    const QDate scanDate(2026, 12, 13);
    const QDate lastPeriodStart = StartForAge(scanDate, ageByLastPeriod);
    // The measurement later and earlier than the last period: the same rule.
    for (const int sign : {1, -1}) {
        // Fresh inputs for each direction, so nothing carries over. lastPeriodReliable keeps its
        // default, and the rows that expect the last period need that default to mean reliable.
        DecisionInputs inputs;
        inputs.scanDate = scanDate;
        inputs.measured = true;
        inputs.lastPeriodStart = lastPeriodStart;
        // The band comes from the age by the last period, not by the scan. At 8+6 with the scan's
        // start 6 days earlier, the scan's age would be 9+5 and its 7 days would let the last
        // period hold; the row expects the scan, under the 5-day threshold.
        inputs.scanStart = lastPeriodStart.addDays(sign * gap);
        const DatingDecision decision = DecideDating(inputs);
        QCOMPARE(int(*decision.source), source);
        QVERIFY(reasonFor(decision, true).contains(threshold));
    }
}

// The gap changes only the warning, never the retained date. The rows at 7 and 8 days show that
// the warning starts beyond the threshold, not on it, and the negative ones that both directions
// count.
void TestDatingDecision::assistedConceptionAgainstTheScan_data() {
    QTest::addColumn<int>("gap"); // the scan's start minus the transfer's
    QTest::addColumn<bool>("warned");
    // A day-5 transfer on 6 October 2026: start 1 October; the scan on
    // 13 December is at 12+2 by it, where the threshold is 7 days.
    QTest::newRow("7 days later") << 7 << false;
    QTest::newRow("8 days later") << 8 << true;
    QTest::newRow("7 days earlier") << -7 << false;
    QTest::newRow("21 days earlier") << -21 << true;
}

// Follows the disagreement from the decision's flag to the sentence on the sheet.
void TestDatingDecision::assistedConceptionAgainstTheScan() {
    QFETCH(int, gap);
    QFETCH(bool, warned);
    DecisionInputs inputs;
    inputs.scanDate = QDate(2026, 12, 13);
    inputs.measured = true;
    inputs.assistedStart =
        StartFromAssistedConception(AssistedConception::TransferDay5, QDate(2026, 10, 6));
    // The scan's start is derived from the transfer's, so the gap is exact to the day and no
    // formula or rounding comes in.
    inputs.scanStart = inputs.assistedStart->addDays(gap);
    const DatingDecision decision = DecideDating(inputs);
    QCOMPARE(*decision.source, DatingSource::AssistedConception);
    // The start stays on 1 October, 5 days before the transfer, even in the row where the scan
    // differs by 21 days.
    QCOMPARE(decision.start, QDate(2026, 10, 1));
    QCOMPARE(decision.assistedFarFromScan, warned);

    // On the sheet, in words.
    DatingSheet sheet;
    sheet.decision = decision;
    // The sentence gives the gap without its sign, so -21 reads as 21 days.
    const QString warning = QStringLiteral("Écart de %1 jours entre la conception assistée et "
                                           "l'échographie : vérifier les dates saisies")
                                .arg(qAbs(gap));
    // Comparing the two booleans checks both ways: the sentence must be there beyond the threshold
    // and missing at 7 days.
    QCOMPARE(WarningTexts(sheet).contains(warning), warned);
}

// Each source is given with no other, so no gap or threshold plays a part and the sentence depends
// only on what was entered. The last period is retained even when unreliable, as nothing can
// replace it.
void TestDatingDecision::everySourceAlone_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("source");
    QTest::addColumn<QDate>("retained");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("warning"); // empty: none expected beyond the usual
    // Today and the scan on 13 December 2026, Robinson the reference.
    // DDR 20 September 2026, 28-day cycle: start 4 October.
    QTest::newRow("reliable DDR alone")
        << "ddr" << int(Source::LastPeriod) << QDate(2026, 10, 4)
        << "Aucune mesure saisie : datation par la DDR retenue."
        << "Datation sur la DDR seule : à confirmer à l'échographie du 1er trimestre";
    QTest::newRow("unreliable DDR alone")
        << "unreliable ddr" << int(Source::LastPeriod) << QDate(2026, 10, 4)
        << "Aucune mesure saisie : datation par la DDR retenue, bien que non fiable."
        << "Datation sur la DDR seule : à confirmer à l'échographie du 1er trimestre";
    // A day-5 transfer on 6 October: start 1 October.
    QTest::newRow("assisted conception alone")
        << "assisted" << int(Source::AssistedConception) << QDate(2026, 10, 1)
        << "Date de conception assistée connue : la plus exacte, elle est retenue." << QString();
    // Robinson at 55 mm: 8.052 * sqrt(1.037 * 55) + 23.73 = 84.54, 85 days:
    // 13 December - 71 days = 3 October.
    QTest::newRow("length alone") << "lcc" << int(Source::Scan) << QDate(2026, 10, 3)
                                  << "Pas de DDR connue : datation échographique retenue."
                                  << QString();
    // HC 170 mm: exp(0.0597 * ln(170)² + 6.409e-9 * 170³ + 3.3258) = 138.65, 139
    // days: 13 December - 125 days = 10 August.
    QTest::newRow("head circumference alone")
        << "hc" << int(Source::Scan) << QDate(2026, 8, 10)
        << "Pas de DDR connue : datation échographique retenue." << QString();
    // With nothing entered the reason becomes a request for input, and no warning goes with it.
    QTest::newRow("nothing") << "" << None << QDate()
                             << "Saisir une LCC, une DDR ou une date de conception assistée"
                             << QString();
}

// The given column is a keyword that selects which builder calls are made; any other text, such as
// that of the last row, leaves the inputs without a source.
void TestDatingDecision::everySourceAlone() {
    QFETCH(QString, given);
    QFETCH(int, source);
    QFETCH(QDate, retained);
    QFETCH(QString, reason);
    QFETCH(QString, warning);
    const QDate today(2026, 12, 13);
    // The arguments are the length, the scan's date and today. No length is given, so only the
    // keyword's branch below adds a source.
    Inputs in(std::nullopt, today, today);
    in.reference(DatingFormula::Id::Robinson);
    // Both last period keywords contain "ddr"; the leading "u" of "unreliable ddr" is what turns
    // the reliable argument to false.
    if (given.contains(QStringLiteral("ddr")))
        in.lastPeriod(QDate(2026, 9, 20), UsualCycleDays, !given.startsWith(u'u'));
    if (given == QStringLiteral("assisted"))
        in.assisted(AssistedConception::TransferDay5, QDate(2026, 10, 6));
    // The length goes in through the constructor, so the whole builder is replaced and the
    // reference has to be chosen again; anything set on the earlier one is lost.
    if (given == QStringLiteral("lcc"))
        in = Inputs(55, today, today).reference(DatingFormula::Id::Robinson);
    if (given == QStringLiteral("hc"))
        in.headCircumference(170);
    const DatingSheet sheet = in.sheet();
    QCOMPARE(sheet.retained(), source != None);
    if (sheet.retained())
        QCOMPARE(int(*sheet.decision.source), source);
    QCOMPARE(sheet.decision.start, retained);
    QCOMPARE(ReasonText(sheet), reason);
    // A row without an expected warning requires an empty list, not merely the absence of one
    // sentence, so any new warning raised for these inputs shows up here.
    if (!warning.isEmpty())
        QVERIFY(WarningTexts(sheet).contains(warning));
    else
        QVERIFY(WarningTexts(sheet).isEmpty());
}

// Three limits of the length are tested: below 45 mm it dates but asks for confirmation, up to 84
// mm included it dates, and beyond that it no longer does. Rows with a last period show that the
// retained source does not change the early warning.
void TestDatingDecision::lengthsWithinTheDatingRange_data() {
    QTest::addColumn<double>("lcc");
    QTest::addColumn<bool>("withLastPeriod");
    QTest::addColumn<int>("source");
    QTest::addColumn<QDate>("retained");
    QTest::addColumn<QString>("reasonStart");
    QTest::addColumn<bool>("early");
    // Today and the scan on 13 December 2026, Robinson the reference:
    //   44 mm: 8.052 * sqrt(45.628) + 23.73 = 78.12, 78 days: start 13 December
    //   - 64 days = 10 October; 45 mm: 78.73, 79 days: 9 October; 84 mm: 98.88,
    //   99 days: 19 September.
    // The last period is put 8 days before the scan's start, beyond the 7 days
    // of 9+0 to 15+6 SA where each age by it lies: the scan holds. Beyond 84 mm
    // no length dates: the last period holds (DDR 1 September: start 15 September).
    const QString early = QStringLiteral("Pas de DDR connue");
    // In these rows early is the expected opening of the reason, not the boolean column of the
    // same name, which is filled by the last value.
    QTest::newRow("44 mm") << 44.0 << false << int(Source::Scan) << QDate(2026, 10, 10) << early
                           << true;
    QTest::newRow("44 mm, DDR") << 44.0 << true << int(Source::Scan) << QDate(2026, 10, 10)
                                << "Écart de 8 jours avec la DDR" << true;
    QTest::newRow("45 mm") << 45.0 << false << int(Source::Scan) << QDate(2026, 10, 9) << early
                           << false;
    QTest::newRow("45 mm, DDR") << 45.0 << true << int(Source::Scan) << QDate(2026, 10, 9)
                                << "Écart de 8 jours avec la DDR" << false;
    QTest::newRow("84 mm") << 84.0 << false << int(Source::Scan) << QDate(2026, 9, 19) << early
                           << false;
    QTest::newRow("84 mm, DDR") << 84.0 << true << int(Source::Scan) << QDate(2026, 9, 19)
                                << "Écart de 8 jours avec la DDR" << false;
    const QString beyond = QStringLiteral("LCC au-delà de 84 mm sans périmètre céphalique");
    // A tenth of a millimetre over the limit is enough to lose the scan's date, while 84.0 still
    // gives one. The reason opens the same way with or without a last period; only the retained
    // date differs.
    QTest::newRow("84,1 mm") << 84.1 << false << None << QDate() << beyond << false;
    QTest::newRow("84,1 mm, DDR") << 84.1 << true << int(Source::LastPeriod) << QDate(2026, 9, 15)
                                  << beyond << false;
    QTest::newRow("90 mm") << 90.0 << false << None << QDate() << beyond << false;
    QTest::newRow("90 mm, DDR") << 90.0 << true << int(Source::LastPeriod) << QDate(2026, 9, 15)
                                << beyond << false;
}

void TestDatingDecision::lengthsWithinTheDatingRange() {
    QFETCH(double, lcc);
    QFETCH(bool, withLastPeriod);
    QFETCH(int, source);
    QFETCH(QDate, retained);
    QFETCH(QString, reasonStart);
    QFETCH(bool, early);
    const QDate today(2026, 12, 13);
    Inputs in(lcc, today, today);
    in.reference(DatingFormula::Id::Robinson);
    // The scan's start is read from a first sheet without a last period, where the scan is the
    // only source. qMin keeps that length datable, although the result goes unused beyond 84 mm.
    if (withLastPeriod) {
        // 8 days before the scan's start, or 1 September beyond 84 mm.
        const QDate scanStart = Inputs(qMin(lcc, 84.0), today, today)
                                    .reference(DatingFormula::Id::Robinson)
                                    .sheet()
                                    .decision.start;
        // The builder takes the first day of the last period, 14 days before the start for the
        // usual cycle, so 8 + 14 days are taken off. At 45 mm, 9 October less 22 days is 17
        // September, which gives a start on 1 October, 8 days before the scan's.
        in.lastPeriod(lcc > 84 ? QDate(2026, 9, 1) : scanStart.addDays(-8 - 14));
    }
    const DatingSheet sheet = in.sheet();
    QCOMPARE(sheet.retained(), source != None);
    if (sheet.retained())
        QCOMPARE(int(*sheet.decision.source), source);
    QCOMPARE(sheet.decision.start, retained);
    // Only the opening is compared, since the rest varies with the row; on failure the full
    // sentence is printed.
    QVERIFY2(ReasonText(sheet).startsWith(reasonStart), qPrintable(ReasonText(sheet)));
    const QString earlyWarning = QStringLiteral("Datation précoce (LCC < 45 mm) : à confirmer à "
                                                "l'échographie du 1er trimestre");
    // Equality also requires the warning to be absent from 45 mm upwards, so the limit itself is
    // not early.
    QCOMPARE(WarningTexts(sheet).contains(earlyWarning), early);
    // Beyond 84 mm the sheet asks for the head circumference.
    QCOMPARE(WarningTexts(sheet).contains(QStringLiteral(
                 "Au-delà de 84 mm, la datation se fait sur le périmètre céphalique")),
             lcc > 84);
}

// The embryo's age at the transfer is subtracted from the date, while insemination and retrieval
// are day 0 and leave it unchanged. Going back 6 days from 3 March 2026 crosses a February of 28
// days and gives 25 February.
void TestDatingDecision::assistedConceptionDates_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("ddg");
    // Each dated so that the embryo was conceived on 1 October 2026.
    QTest::newRow("insemination") << int(AssistedConception::Insemination) << QDate(2026, 10, 1)
                                  << QDate(2026, 10, 1);
    QTest::newRow("retrieval") << int(AssistedConception::Retrieval) << QDate(2026, 10, 1)
                               << QDate(2026, 10, 1);
    QTest::newRow("day-2 transfer")
        << int(AssistedConception::TransferDay2) << QDate(2026, 10, 3) << QDate(2026, 10, 1);
    QTest::newRow("day-3 transfer")
        << int(AssistedConception::TransferDay3) << QDate(2026, 10, 4) << QDate(2026, 10, 1);
    QTest::newRow("day-5 transfer")
        << int(AssistedConception::TransferDay5) << QDate(2026, 10, 6) << QDate(2026, 10, 1);
    QTest::newRow("day-6 transfer across a month")
        << int(AssistedConception::TransferDay6) << QDate(2026, 3, 3) << QDate(2026, 2, 25);
}

void TestDatingDecision::assistedConceptionDates() {
    QFETCH(int, kind);
    QFETCH(QDate, date);
    QFETCH(QDate, ddg);
    QCOMPARE(StartFromAssistedConception(AssistedConception(kind), date), ddg);
}

void TestDatingDecision::onTheSheet_data() {
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("lcc");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<int>("cycle");
    QTest::addColumn<int>("source");
    QTest::addColumn<QDate>("retained");
    QTest::addColumn<QDate>("term");

    // Scan on 13 December 2026. Wisser at 55 mm: 84 days, so the scan's DDG is
    // 13 December - 70 days = 4 October 2026.
    using Id = DatingFormula::Id;
    // DDR 15 September, 28-day cycle: DDG 29 September, 5 days before the scan's:
    // the DDR holds; term 29 September + 9 months = 29 June 2027.
    QTest::newRow("Wisser 55 mm, DDR 5 days off")
        << int(Id::Wisser) << 55 << QDate(2026, 9, 15) << 28 << int(Source::LastPeriod)
        << QDate(2026, 9, 29) << QDate(2027, 6, 29);
    // The same DDR with a 35-day cycle: DDG 15 September + 21 = 6 October, 2 days
    // after the scan's: the DDR holds.
    QTest::newRow("long cycle") << int(Id::Wisser) << 55 << QDate(2026, 9, 15) << 35
                                << int(Source::LastPeriod) << QDate(2026, 10, 6)
                                << QDate(2027, 7, 6);
    // DDR 11 September: DDG 25 September, 9 days before: the scan holds, term
    // 4 October + 9 months = 4 July 2027.
    QTest::newRow("Wisser 55 mm, DDR 9 days off")
        << int(Id::Wisser) << 55 << QDate(2026, 9, 11) << 28 << int(Source::Scan)
        << QDate(2026, 10, 4) << QDate(2027, 7, 4);
    // Robinson at 55 mm: 8.052 * sqrt(57.035) + 23.73 = 84.54, 85 days: DDG
    // 13 December - 71 days = 3 October 2026.
    QTest::newRow("Robinson 55 mm, no DDR")
        << int(Id::Robinson) << 55 << QDate() << 28 << int(Source::Scan) << QDate(2026, 10, 3)
        << QDate(2027, 7, 3);
    // Robinson covers 10-84 mm: at 90 mm only the DDR is left.
    QTest::newRow("Robinson 90 mm, DDR")
        << int(Id::Robinson) << 90 << QDate(2026, 9, 15) << 28 << int(Source::LastPeriod)
        << QDate(2026, 9, 29) << QDate(2027, 6, 29);
    // With neither a length in the domain nor a last period, both the start and the term are
    // expected to be invalid dates.
    QTest::newRow("Robinson 90 mm, nothing")
        << int(Id::Robinson) << 90 << QDate() << 28 << None << QDate() << QDate();
}

// Runs from the raw inputs to the sheet, so the formula counts: 55 mm gives 84 days with Wisser
// but 85 with Robinson, which moves the scan's start from 4 to 3 October. The cycle counts too, as
// the start is the last period plus the cycle less 14 days.
void TestDatingDecision::onTheSheet() {
    QFETCH(int, reference);
    QFETCH(int, lcc);
    QFETCH(QDate, lastPeriod);
    QFETCH(int, cycle);
    QFETCH(int, source);
    QFETCH(QDate, retained);
    QFETCH(QDate, term);
    Inputs in(lcc, QDate(2026, 12, 13), QDate(2026, 12, 13));
    in.reference(DatingFormula::Id(reference));
    if (lastPeriod.isValid())
        in.lastPeriod(lastPeriod, cycle);
    const DatingSheet sheet = in.sheet();
    QCOMPARE(sheet.retained(), source != None);
    QCOMPARE(sheet.decision.start, retained);
    QCOMPARE(sheet.term, term);
    // Without a retained start there is no source to dereference and no date from which to build
    // the table.
    if (!sheet.retained())
        return;
    QCOMPARE(int(*sheet.decision.source), source);
    // The table and today's age follow the retained DDG.
    const DatesTable dates = DatesTableFor(sheet.decision.start);
    QCOMPARE(dates[1].cells[2], CellValue(retained));
    QCOMPARE(dates[2].cells[2], CellValue(term)); // the main window's "Idéalement"
    // Counted from the retained start, whichever source gave it: from 4 October to 13 December
    // there are 70 days, plus 14 makes 84.
    QCOMPARE(sheet.daysToday, int(retained.daysTo(in.inputs().today)) + 14);
}

// The discordance is the difference divided by the larger length, so swapping the twins must not
// change it. The text is rounded to one decimal with a French comma: 13.46 reads "13,5 %".
void TestDatingDecision::twinsAreDatedOnTheLargerLength_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("discordance");
    QTest::addColumn<bool>("notice");
    // (52 - 45) / 52 = 13.46 %; (50 - 45) / 50 = 10 % exactly; (50 - 46) / 50 = 8 %.
    QTest::newRow("first larger") << 52 << 45 << "13,5 %" << true;
    QTest::newRow("second larger") << 45 << 52 << "13,5 %" << true;
    // The notice includes its limit, so a computed value that fell just short of 10 would lose it
    // here although the text could still read "10,0 %".
    QTest::newRow("10 % exactly") << 45 << 50 << "10,0 %" << true;
    QTest::newRow("8 %") << 50 << 46 << "8,0 %" << false;
    QTest::newRow("alike") << 60 << 60 << "0,0 %" << false;
}

// Compares the twins' sheet with that of a single pregnancy of the larger length. Neither chooses
// a reference, so both use the same default and the result does not depend on which formula that
// is.
void TestDatingDecision::twinsAreDatedOnTheLargerLength() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, discordance);
    QFETCH(bool, notice);
    const QDate today(2026, 12, 13);
    const DatingSheet twins = Inputs(first, today, today).secondLcc(second).sheet();
    const DatingSheet larger = Inputs(qMax(first, second), today, today).sheet();
    QCOMPARE(*twins.lcc, double(qMax(first, second)));
    QCOMPARE(twins.decision.start, larger.decision.start);
    // The percentage must be present even for equal lengths, where it is 0 and not empty.
    QCOMPARE(DiscordanceText(*twins.discordancePercent), discordance);
    const QString sentence =
        QStringLiteral("Discordance de LCC ≥ 10 % : avis spécialisé à envisager");
    QCOMPARE(WarningTexts(twins).contains(sentence), notice);
}

// Each row breaks one rule and expects one problem, tied to the field to correct. An invalid date
// or a second length of 0 means that the field is not entered.
void TestDatingDecision::refusedInputs_data() {
    using Field = DatingSheetError::Field;
    using Kind = DatingSheetError::Kind;
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QDate>("assisted");
    QTest::addColumn<int>("secondLcc");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentence");
    // Today 13 December 2026, scan on 1 December.
    QTest::newRow("DDR after the scan")
        << QDate(2026, 12, 2) << QDate() << 0 << int(Field::LastPeriod) << int(Kind::DateAfterScan)
        << "La DDR doit précéder l'échographie";
    // This date is after both the scan and today, yet only the future date is reported: that check
    // takes precedence, so the user gets one sentence and not two.
    QTest::newRow("DDR after today")
        << QDate(2026, 12, 14) << QDate() << 0 << int(Field::LastPeriod) << int(Kind::DateInFuture)
        << "Date postérieure à aujourd'hui";
    // The limit of 300 days runs from today, not from the scan: 15 February is 301 days before 13
    // December but only 289 before the scan on 1 December.
    QTest::newRow("DDR 301 days ago")
        << QDate(2026, 2, 15) << QDate() << 0 << int(Field::LastPeriod) << int(Kind::DateTooOld)
        << "Date de plus de 300 jours";
    // The transfer date itself is compared with the scan. The start derived from it, 5 days
    // earlier, would be 30 November, before the scan, and would let the input through.
    QTest::newRow("transfer after the scan")
        << QDate() << QDate(2026, 12, 5) << 0 << int(Field::AssistedDate)
        << int(Kind::DateAfterScan) << "La conception assistée doit précéder l'échographie";
    // Entry has a wider limit than dating: 90 mm is accepted on a sheet in the rows above although
    // it dates nothing, whereas 101 mm is refused outright.
    QTest::newRow("second twin 101 mm")
        << QDate() << QDate() << 101 << int(Field::SecondLength) << int(Kind::AboveRange)
        << "LCC au-delà de 100 mm : mesurer le périmètre céphalique";
}

// The length of 55 mm is valid by itself, so the single problem expected comes from the field that
// the row adds.
void TestDatingDecision::refusedInputs() {
    QFETCH(QDate, lastPeriod);
    QFETCH(QDate, assisted);
    QFETCH(int, secondLcc);
    QFETCH(int, field);
    QFETCH(int, kind);
    QFETCH(QString, sentence);
    Inputs in(55, QDate(2026, 12, 1), QDate(2026, 12, 13));
    if (lastPeriod.isValid())
        in.lastPeriod(lastPeriod);
    if (assisted.isValid())
        in.assisted(AssistedConception::TransferDay5, assisted);
    if (secondLcc)
        in.secondLcc(secondLcc);
    const QList<DatingSheetError> problems = InputProblems(in);
    // Must come before the calls to first(), which need a list that is not empty; a failure here
    // ends the row.
    QCOMPARE(problems.size(), 1);
    QCOMPARE(int(problems.first().field()), field);
    QCOMPARE(int(problems.first().kind()), kind);
    QCOMPARE(RefusalText(problems.first().kind(), problems.first().field()), sentence);
    // One problem is enough to withhold the sheet altogether, so no partial dating is returned.
    QVERIFY(!DatePregnancy(in).sheet);
}

void TestDatingDecision::datesAgainstChrono() {
    // Every day of 2023..2029 (two leap years, every month's end, the 31st
    // clamped to the 30th or to February) against std::chrono's calendar.
    using namespace testing;
    namespace chr = std::chrono;
    // Each comparison adds 0 or 1, so the many thousands of checks end in a single QCOMPARE
    // instead of one call each.
    int mismatches = 0;
    for (QDate d(2023, 1, 1); d <= QDate(2029, 12, 31); d = d.addDays(1)) {
        const chr::sys_days day = toSysDays(d);
        // Tries every fifth cycle length from the shortest. The start is the last period plus the
        // cycle less 14 days: 28 gives +14 and 35 gives +21.
        for (int cycle = ShortestCycleDays; cycle <= LongestCycleDays; cycle += 5)
            mismatches += StartFromLastPeriod(d, cycle) != toQDate(day + chr::days{cycle - 14});
        // Indexed in the order of AssistedConceptions, so the two must change together and this
        // array needs at least as many entries. The loop starts at 1, so the first 0 only keeps
        // the positions aligned.
        const int ages[] = {0, 0, 0, 2, 3, 5, 6};
        for (std::size_t k = 1; k < std::size(AssistedConceptions); ++k)
            mismatches += StartFromAssistedConception(AssistedConceptions[k], d) !=
                          toQDate(day - chr::days{ages[k]});
        // Nine calendar months, not a fixed number of days, so the length of the months crossed
        // changes the count, and a day that the target month lacks is brought back to its last
        // day.
        mismatches += TermDate(d) != toQDate(plusMonths(day, 9));
        mismatches += AgeOn(d, toQDate(day + chr::days{100})).days != 114;
        // Stops at the first wrong day, since a fault in the arithmetic would probably repeat for
        // the days after it; the qWarning gives a date from which to start.
        if (mismatches) {
            qWarning() << "first mismatch near" << d;
            break;
        }
    }
    QCOMPARE(mismatches, 0);
    // The clamps the oracle checked, spelled out.
    QCOMPARE(TermDate(QDate(2026, 5, 31)), QDate(2027, 2, 28));
    // Nine months after 31 May falls in February: 2028 is a leap year, so the term is the 29th,
    // against the 28th for the year before.
    QCOMPARE(TermDate(QDate(2027, 5, 31)), QDate(2028, 2, 29));
    // October has 31 days, so nothing is clamped and the day of the month is kept.
    QCOMPARE(TermDate(QDate(2026, 1, 31)), QDate(2026, 10, 31));
    QCOMPARE(TermDate(QDate(2026, 3, 31)), QDate(2026, 12, 31));
    // The end of a month does not stay the end of a month: 30 June gives 30 March, not the 31st,
    // because only a day that does not exist is moved.
    QCOMPARE(TermDate(QDate(2026, 6, 30)), QDate(2027, 3, 30));
    QCOMPARE(TermDate(QDate(2026, 7, 31)), QDate(2027, 4, 30));
}

// Supplies a main function with a QCoreApplication, so the tests run without a display. The class
// with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestDatingDecision)
#include "tst_datingdecision.moc"
