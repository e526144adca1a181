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
    if (!scanDate.isValid() || scanDate > today)
        throw DatingSheetError(Kind::ScanDateInFuture, "scan date after today");
    if (scanDate < AddDays(today, -ScanDateReachDays))
        throw DatingSheetError(Kind::ScanDateTooOld, "scan date too far in the past");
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
    const int wisserDays = DatingFormulas()[0].days(lcc);

    for (std::size_t i = 0; i < sheet.readings.size(); ++i) {
        const DatingFormula &formula = DatingFormulas()[i];
        FormulaReading &reading = sheet.readings[i];
        reading.formula = &formula;
        reading.inDomain = formula.covers(lcc);
        if (!reading.inDomain)
            continue;
        reading.daysAtScan = formula.days(lcc);
        reading.ageAtScanText = AgeText(reading.daysAtScan);
        reading.conception = AddDays(scanDate, -(reading.daysAtScan - 14));
        reading.conceptionText = LongDateText(reading.conception);
        reading.daysToday = reading.daysAtScan + int(sinceScan);
        reading.ageTodayText = AgeText(reading.daysToday);
        reading.differenceWithWisser = reading.daysAtScan - wisserDays;
    }
    sheet.table = DatesTableFor(sheet.wisser().conception);
    sheet.notice = noticeFor(sheet);
    return sheet;
}

} // namespace tavelor
