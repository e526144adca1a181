#include "datingsheet.h"

#include "conversions.h"
#include "recalculation.h"

#include <QStringList>

namespace tavelor {

namespace {

QString signedNumber(int value) {
    return (value > 0 ? QStringLiteral("+") : QString()) + IntegerText(value);
}

void checkInput(int lcc, QDate scanDate, QDate today) {
    using Kind = DatingSheetError::Kind;
    if (lcc < LccMinimum || lcc > LccMaximum)
        throw DatingSheetError(Kind::LengthOutOfRange, "LCC outside 1..100 mm");
    if (const std::optional<Kind> problem = ScanDateProblem(scanDate, today)) {
        const char *what = *problem == Kind::ScanDateInvalid    ? "scan date is not a date"
                           : *problem == Kind::ScanDateInFuture ? "scan date after today"
                                                                : "scan date too far in the past";
        throw DatingSheetError(*problem, what);
    }
}

QStringList warningsFor(const DatingSheet &sheet) {
    QStringList warnings;
    if (sheet.wisser().daysToday >= ProlongedPregnancyDays)
        warnings << QStringLiteral(
            "Au-delà de 42 SA aujourd'hui : vérifier la date de l'échographie");
    if (sheet.lcc > FirstTrimesterMaximumLcc)
        warnings << QStringLiteral(
            "Au-delà de 84 mm, la datation se fait sur le périmètre céphalique");
    return warnings;
}

QString noticeFor(const DatingSheet &sheet) {
    QStringList gaps;
    for (const FormulaReading &reading : sheet.readings) {
        if (reading.inDomain && qAbs(reading.differenceWithWisser) >= NoticeThresholdDays)
            gaps << reading.formula->name + QStringLiteral(" (") +
                        signedNumber(reading.differenceWithWisser) + QStringLiteral(" jours)");
    }
    if (gaps.isEmpty())
        return {};
    const QString last = gaps.takeLast();
    const QString names =
        gaps.isEmpty() ? last : gaps.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
    return QStringLiteral("Écart de %1 jours ou plus avec Wisser : %2.")
        .arg(NoticeThresholdDays)
        .arg(names);
}

} // namespace

QDate EarliestScanDate(QDate today) {
    return AddDays(today, -ScanDateReachDays);
}

std::optional<DatingSheetError::Kind> ScanDateProblem(QDate scanDate, QDate today) {
    using Kind = DatingSheetError::Kind;
    if (!scanDate.isValid())
        return Kind::ScanDateInvalid;
    if (scanDate > today)
        return Kind::ScanDateInFuture;
    if (scanDate < EarliestScanDate(today))
        return Kind::ScanDateTooOld;
    return std::nullopt;
}

QString RefusalText(DatingSheetError::Kind kind) {
    using Kind = DatingSheetError::Kind;
    switch (kind) {
    case Kind::ScanDateInvalid:
        return QStringLiteral("Date inexistante");
    case Kind::ScanDateInFuture:
        return QStringLiteral("Date postérieure à aujourd'hui");
    case Kind::ScanDateTooOld:
        return QStringLiteral("Date de plus de %1 jours").arg(ScanDateReachDays);
    case Kind::LengthOutOfRange:
        break;
    }
    return QStringLiteral("LCC hors de %1 à %2 mm").arg(LccMinimum).arg(LccMaximum);
}

QString DifferenceText(int days) {
    return signedNumber(days) + QStringLiteral(" j");
}

DatingSheet ComputeDatingSheet(int lcc, QDate scanDate, QDate today) {
    checkInput(lcc, scanDate, today);
    DatingSheet sheet;
    sheet.lcc = lcc;
    sheet.scanDate = scanDate;
    sheet.today = today;
    const qint64 sinceScan = scanDate.daysTo(today);
    const int wisserDays = Formula(DatingFormula::Id::Wisser).days(lcc);

    for (std::size_t i = 0; i < sheet.readings.size(); ++i) {
        const DatingFormula &formula = DatingFormulas()[i];
        FormulaReading &reading = sheet.readings[i];
        reading.formula = &formula;
        reading.inDomain = formula.covers(lcc);
        if (!reading.inDomain)
            continue;
        reading.daysAtScan = formula.days(lcc);
        reading.ageAtScanText = AgeText(reading.daysAtScan);
        reading.conception = ConceptionDate(scanDate, reading.daysAtScan);
        reading.conceptionText = LongDateText(reading.conception);
        reading.daysToday = reading.daysAtScan + int(sinceScan);
        reading.ageTodayText = AgeText(reading.daysToday);
        reading.differenceWithWisser = reading.daysAtScan - wisserDays;
    }
    sheet.table = DatesTableFor(sheet.wisser().conception);
    sheet.notice = noticeFor(sheet);
    sheet.warnings = warningsFor(sheet);
    // Past 42 weeks the age today is not a pregnancy's age: none is given.
    for (FormulaReading &reading : sheet.readings)
        if (reading.inDomain && reading.daysToday >= ProlongedPregnancyDays)
            reading.ageTodayText.clear();
    return sheet;
}

} // namespace tavelor
