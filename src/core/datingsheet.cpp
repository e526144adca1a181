#include "datingsheet.h"

#include "conversions.h"
#include "intergrowth.h"
#include "recalculation.h"

namespace tavelor {

bool DatingSheet::beyondFirstTrimester() const {
    return lcc > FirstTrimesterMaximumLcc;
}

bool DatingSheet::discordantTwins() const {
    return inputs.secondLcc && DiscordantTwins(inputs.lcc, *inputs.secondLcc);
}

bool DatingSheet::farFromReference(const FormulaReading &reading) const {
    return reference().inDomain && reading.inDomain &&
           qAbs(reading.differenceWithReference) >= NoticeThresholdDays;
}

QDate EarliestScanDate(QDate today) {
    return AddDays(today, -ScanDateReachDays);
}

std::optional<DatingSheetError::Kind> ScanDateProblem(QDate date, QDate today) {
    using Kind = DatingSheetError::Kind;
    if (!date.isValid())
        return Kind::DateInvalid;
    if (date > today)
        return Kind::DateInFuture;
    if (date < EarliestScanDate(today))
        return Kind::DateTooOld;
    return std::nullopt;
}

QList<DatingSheetError> InputProblems(const DatingInputs &in) {
    using Field = DatingSheetError::Field;
    using Kind = DatingSheetError::Kind;
    QList<DatingSheetError> problems;
    const auto length = [&problems](Field field, int lcc) {
        if (lcc < LccMinimum || lcc > LccMaximum)
            problems.append({field, Kind::OutOfRange});
    };
    // A date of the pregnancy lies within the scan's reach and not after the scan.
    const auto date = [&](Field field, QDate value) {
        if (const auto problem = ScanDateProblem(value, in.today))
            problems.append({field, *problem});
        else if (field != Field::ScanDate && in.scanDate.isValid() && value > in.scanDate)
            problems.append({field, Kind::DateAfterScan});
    };
    date(Field::ScanDate, in.scanDate);
    length(Field::Length, in.lcc);
    if (in.secondLcc)
        length(Field::SecondLength, *in.secondLcc);
    if (in.lastPeriod) {
        date(Field::LastPeriod, *in.lastPeriod);
        if (in.cycleDays < ShortestCycleDays || in.cycleDays > LongestCycleDays)
            problems.append({Field::Cycle, Kind::OutOfRange});
    }
    if (in.assisted != AssistedConception::None)
        date(Field::AssistedDate, in.assistedDate);
    if (in.childrenInHome < 0 || in.childrenInHome > MostChildrenInHome)
        problems.append({Field::Children, Kind::OutOfRange});
    return problems;
}

namespace {

DatingSheet sheetFor(const DatingInputs &inputs) {
    DatingSheet sheet;
    sheet.inputs = inputs;
    sheet.lcc = inputs.secondLcc ? qMax(inputs.lcc, *inputs.secondLcc) : inputs.lcc;
    sheet.scanDate = inputs.scanDate;
    sheet.today = inputs.today;
    if (inputs.secondLcc)
        sheet.discordancePercent = LengthDiscordancePercent(inputs.lcc, *inputs.secondLcc);
    const qint64 sinceScan = inputs.scanDate.daysTo(inputs.today);
    const DatingFormula &reference = Formula(inputs.reference);
    const int referenceDays = reference.covers(sheet.lcc) ? reference.days(sheet.lcc) : 0;

    for (std::size_t i = 0; i < sheet.readings.size(); ++i) {
        const DatingFormula &formula = DatingFormulas()[i];
        FormulaReading &reading = sheet.readings[i];
        reading.formula = &formula;
        reading.inDomain = formula.covers(sheet.lcc);
        if (!reading.inDomain)
            continue;
        reading.daysAtScan = formula.days(sheet.lcc);
        reading.start = StartForAge(inputs.scanDate, {reading.daysAtScan});
        reading.daysToday = reading.daysAtScan + int(sinceScan);
        reading.differenceWithReference =
            reference.covers(sheet.lcc) ? reading.daysAtScan - referenceDays : 0;
    }

    DecisionInputs decide;
    if (sheet.reference().inDomain)
        decide.scanStart = sheet.reference().start;
    if (inputs.lastPeriod)
        decide.lastPeriodStart = StartFromLastPeriod(*inputs.lastPeriod, inputs.cycleDays);
    decide.lastPeriodReliable = inputs.lastPeriodReliable;
    if (inputs.assisted != AssistedConception::None)
        decide.assistedStart = StartFromAssistedConception(inputs.assisted, inputs.assistedDate);
    sheet.decision = DecideDating(decide);

    if (sheet.retained()) {
        sheet.term = TermDate(sheet.decision.start);
        sheet.daysToday = AgeOn(sheet.decision.start, inputs.today).days;
        sheet.table = DatesTableFor(sheet.decision.start);
        sheet.calendar = PregnancyCalendar(sheet.decision.start, inputs.secondLcc ? 2 : 1,
                                           inputs.childrenInHome);
    } else {
        sheet.table = EmptyDatesTable();
    }
    QList<int> lengths{sheet.lcc};
    if (inputs.secondLcc)
        lengths << qMin(inputs.lcc, *inputs.secondLcc);
    for (const int lcc : lengths) {
        if (!reference.covers(lcc))
            continue;
        const int days = reference.days(lcc);
        sheet.chartPoints.append({lcc, days, ClassifyAge(lcc, days)});
    }
    return sheet;
}

} // namespace

DatingOutcome DatePregnancy(const DatingInputs &inputs) {
    DatingOutcome outcome;
    outcome.problems = InputProblems(inputs);
    if (outcome.problems.isEmpty())
        outcome.sheet = sheetFor(inputs);
    return outcome;
}

DatingSheet ComputeDatingSheet(const DatingInputs &inputs) {
    DatingOutcome outcome = DatePregnancy(inputs);
    if (!outcome.sheet)
        throw outcome.problems.first();
    return std::move(*outcome.sheet);
}

} // namespace tavelor
