#include "datingsheet.h"

#include "conversions.h"
#include "intergrowth.h"
#include "recalculation.h"

#include <QStringList>

namespace tavelor {

namespace {

QString signedNumber(int value) {
    return (value > 0 ? QStringLiteral("+") : QString()) + IntegerText(value);
}

QStringList warningsFor(const DatingSheet &sheet) {
    QStringList warnings;
    if (sheet.retained() && sheet.daysToday >= ProlongedPregnancyDays)
        warnings << QStringLiteral(
            "Au-delà de 42 SA aujourd'hui : vérifier la date de l'échographie");
    if (sheet.lcc > FirstTrimesterMaximumLcc)
        warnings << QStringLiteral(
            "Au-delà de 84 mm, la datation se fait sur le périmètre céphalique");
    if (sheet.inputs.secondLcc && DiscordantTwins(sheet.inputs.lcc, *sheet.inputs.secondLcc))
        warnings << QStringLiteral("Discordance de LCC ≥ %1 % : avis spécialisé à envisager")
                        .arg(TwinDiscordanceNoticePercent);
    return warnings;
}

QString noticeFor(const DatingSheet &sheet) {
    QStringList gaps;
    for (const FormulaReading &reading : sheet.readings) {
        if (reading.inDomain && qAbs(reading.differenceWithReference) >= NoticeThresholdDays)
            gaps << reading.formula->name + QStringLiteral(" (") +
                        signedNumber(reading.differenceWithReference) + QStringLiteral(" jours)");
    }
    if (gaps.isEmpty())
        return {};
    const QString last = gaps.takeLast();
    const QString names =
        gaps.isEmpty() ? last : gaps.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
    return QStringLiteral("Écart de %1 jours ou plus avec %2 : %3.")
        .arg(NoticeThresholdDays)
        .arg(sheet.reference().formula->shortName, names);
}

} // namespace

QString AgeTodayText(int daysToday) {
    return daysToday < ProlongedPregnancyDays ? AgeText(daysToday) : QString();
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

QString RefusalText(DatingSheetError::Kind kind, DatingSheetError::Field field) {
    using Field = DatingSheetError::Field;
    using Kind = DatingSheetError::Kind;
    switch (kind) {
    case Kind::DateInvalid:
        return QStringLiteral("Date inexistante");
    case Kind::DateInFuture:
        return QStringLiteral("Date postérieure à aujourd'hui");
    case Kind::DateTooOld:
        return QStringLiteral("Date de plus de %1 jours").arg(ScanDateReachDays);
    case Kind::DateAfterScan:
        return field == Field::LastPeriod
                   ? QStringLiteral("La DDR doit précéder l'échographie")
                   : QStringLiteral("La conception assistée doit précéder l'échographie");
    case Kind::OutOfRange:
        break;
    }
    if (field == Field::Cycle)
        return QStringLiteral("Cycle de %1 à %2 jours")
            .arg(ShortestCycleDays)
            .arg(LongestCycleDays);
    if (field == Field::Children)
        return QStringLiteral("De 0 à %1 enfants").arg(MostChildrenInHome);
    return QStringLiteral("LCC de %1 à %2 mm").arg(LccMinimum).arg(LccMaximum);
}

QString DifferenceText(int days) {
    return signedNumber(days) + QStringLiteral(" j");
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
        reading.ageAtScanText = AgeText(reading.daysAtScan);
        reading.conception = ConceptionDate(inputs.scanDate, reading.daysAtScan);
        reading.conceptionText = LongDateText(reading.conception);
        reading.daysToday = reading.daysAtScan + int(sinceScan);
        reading.ageTodayText = AgeTodayText(reading.daysToday);
        reading.differenceWithReference =
            reference.covers(sheet.lcc) ? reading.daysAtScan - referenceDays : 0;
    }

    DecisionInputs decide;
    if (sheet.reference().inDomain)
        decide.scanDdg = sheet.reference().conception;
    decide.scanFormula = reference.name;
    decide.scanDomain = reference.domainText();
    if (inputs.lastPeriod)
        decide.lastPeriodDdg = DdgFromLastPeriod(*inputs.lastPeriod, inputs.cycleDays);
    decide.lastPeriodReliable = inputs.lastPeriodReliable;
    if (inputs.assisted != AssistedConception::None)
        decide.assistedDdg = DdgFromAssistedConception(inputs.assisted, inputs.assistedDate);
    sheet.decision = DecideDating(decide);

    if (sheet.retained()) {
        sheet.term = TermDate(sheet.decision.ddg);
        sheet.daysToday = DaysOfAmenorrhoea(sheet.decision.ddg, inputs.today);
        sheet.ageTodayText = AgeTodayText(sheet.daysToday);
        sheet.table = DatesTableFor(sheet.decision.ddg);
        sheet.calendar =
            PregnancyCalendar(sheet.decision.ddg, inputs.secondLcc ? 2 : 1, inputs.childrenInHome);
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
        sheet.chartPoints.append({lcc, days, CentileSentence(lcc, days)});
    }
    sheet.notice = reference.covers(sheet.lcc) ? noticeFor(sheet) : QString();
    sheet.warnings = warningsFor(sheet);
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
