#pragma once

#include "datestable.h"
#include "formulas.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>

namespace tavelor {

// Scan dates the sheet accepts: from this many days before today to today.
inline constexpr int ScanDateReachDays = 300;
// A second opinion this far from Wisser (in days, either way) is pointed out.
inline constexpr int NoticeThresholdDays = 4;
// A pregnancy is prolonged beyond 42+0 weeks of amenorrhoea (CNGOF, "Grossesse
// prolongée et terme dépassé", recommandations pour la pratique clinique 2011):
// an age past it today means the scan date is wrong, not a pregnancy going on.
inline constexpr int ProlongedPregnancyDays = 42 * 7;

// The earliest scan date the sheet accepts on a given day.
QDate EarliestScanDate(QDate today);

// Refused input: a scan date outside its reach or not a date, or a length
// outside 1..100 mm.
class DatingSheetError : public std::invalid_argument {
public:
    enum class Kind { ScanDateInvalid, ScanDateInFuture, ScanDateTooOld, LengthOutOfRange };
    DatingSheetError(Kind kind, const char *what)
        : std::invalid_argument(what)
        , m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// One formula's reading of the scan.
struct FormulaReading {
    const DatingFormula *formula = nullptr;
    bool inDomain = false;
    // The rest holds only within the domain.
    int daysAtScan = 0;
    QString ageAtScanText; // "12 sem. et 3 j. d'améno."
    QDate conception;      // scan date - (days - 14)
    QString conceptionText;
    int daysToday = 0; // days at the scan + days since the scan
    QString ageTodayText;
    int differenceWithWisser = 0; // days, this formula minus Wisser
};

// Everything the dating sheet shows for one scan.
struct DatingSheet {
    int lcc = 0;
    QDate scanDate;
    QDate today;
    std::array<FormulaReading, 3> readings; // in the order of DatingFormulas()
    DatesTable table;                       // from Wisser's conception date
    QString notice;                         // empty, or one sentence
    // Sentences about results that must not be read as they stand: an age past
    // 42 weeks today (then no age today is given), a length past the first
    // trimester's dating window.
    QStringList warnings;

    const FormulaReading &reading(DatingFormula::Id id) const { return readings[FormulaIndex(id)]; }
    const FormulaReading &wisser() const { return reading(DatingFormula::Id::Wisser); }
};

// What is wrong with a scan date on a given day, if anything.
std::optional<DatingSheetError::Kind> ScanDateProblem(QDate scanDate, QDate today);
// The sentence shown beside a refused field: "Date postérieure à aujourd'hui".
QString RefusalText(DatingSheetError::Kind kind);

// Throws DatingSheetError for a scan date after today or more than
// ScanDateReachDays before it, or a length outside 1..100 mm.
DatingSheet ComputeDatingSheet(int lcc, QDate scanDate, QDate today);

// "+6 j", "0 j", "-2 j".
QString DifferenceText(int days);

} // namespace tavelor
