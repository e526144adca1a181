#pragma once

#include "gestationalage.h"

#include <QDate>
#include <QList>

#include <array>
#include <optional>

namespace tavelor {

// Where a pregnancy's start (the DDG, "date de début de grossesse": conception,
// 14 days after a 28-day cycle's last period) comes from.
enum class DatingSource { Scan, LastPeriod, AssistedConception };
inline constexpr int DatingSourceCount = 3;

// An assisted conception and the date it gives.
enum class AssistedConception {
    None,
    Insemination,
    Retrieval, // oocyte retrieval for IVF or ICSI: fertilisation that day
    TransferDay2,
    TransferDay3,
    TransferDay5,
    TransferDay6,
};
inline constexpr AssistedConception AssistedConceptions[] = {
    AssistedConception::None,         AssistedConception::Insemination,
    AssistedConception::Retrieval,    AssistedConception::TransferDay2,
    AssistedConception::TransferDay3, AssistedConception::TransferDay5,
    AssistedConception::TransferDay6,
};

// The start of pregnancy of an insemination or a retrieval is its day; of an
// embryo transfer (fresh or frozen), the transfer day less the embryo's age in
// days: a day-5 embryo transferred on the 20th was conceived on the 15th.
QDate StartFromAssistedConception(AssistedConception kind, QDate date);
// Ovulation comes a luteal phase (14 days) before the next period:
// DDR + (cycle - 14) days.
inline constexpr int LutealPhaseDays = 14;
QDate StartFromLastPeriod(QDate lastPeriod, int cycleDays);
inline constexpr int ShortestCycleDays = 20;
inline constexpr int LongestCycleDays = 45;
inline constexpr int UsualCycleDays = 28;
// The French term: start + 9 calendar months (41+0 to 41+3 weeks of
// amenorrhoea), as the main window's "Idéalement" delivery date.
QDate TermDate(QDate start);

// How far a measurement may differ from a reliable last period before it
// replaces it, by the age at the scan by that last period (American College of
// Obstetricians and Gynecologists, Committee Opinion 700, "Methods for
// estimating the due date", 2017, Table 1; its 9+0 to 13+6 and 14+0 to 15+6
// rows, both 7 days, are one row here). The 7 days are the French rule too
// (Grange G et al., J Gynecol Obstet Biol Reprod 2003;32:221-6).
struct ScanCorrectionThreshold {
    GestationalAge from;
    std::optional<GestationalAge> to; // none: every later age
    int days;                         // the measurement holds beyond this many days
};
inline constexpr std::array<ScanCorrectionThreshold, 5> ScanCorrectionThresholds{{
    {GestationalAge::Weeks(0), GestationalAge::Weeks(8, 6), 5},
    {GestationalAge::Weeks(9), GestationalAge::Weeks(15, 6), 7},
    {GestationalAge::Weeks(16), GestationalAge::Weeks(21, 6), 10},
    {GestationalAge::Weeks(22), GestationalAge::Weeks(27, 6), 14},
    {GestationalAge::Weeks(28), std::nullopt, 21},
}};
const ScanCorrectionThreshold &ThresholdAt(GestationalAge ageAtScan);

// Twins are dated on the larger crown-rump length; a discordance of 10 % or more
// ((larger - smaller) / larger) calls for a specialist's opinion (ISUOG Practice
// Guidelines: role of ultrasound in twin pregnancy, Khalil A et al., Ultrasound
// Obstet Gynecol 2016;47:247-63).
inline constexpr int TwinDiscordanceNoticePercent = 10;
double LengthDiscordancePercent(double first, double second);
bool DiscordantTwins(double first, double second);

// The starts of pregnancy a practitioner has for one pregnancy.
struct DecisionInputs {
    QDate scanDate;
    std::optional<QDate> scanStart; // none when nothing measured can date
    bool measured = false;          // a measurement was given, datable or not
    std::optional<QDate> lastPeriodStart;
    bool lastPeriodReliable = true;
    std::optional<QDate> assistedStart;
};

struct DatingCandidate {
    DatingSource source;
    QDate start;
    int gapDays = 0; // this candidate's start minus the retained one
};

// Which date holds, and by which rule.
struct DatingDecision {
    enum class Rule {
        AssistedConception,           // nothing measured can date
        AssistedConceptionBesideScan, // gapDays: the scan's start minus the retained one
        LastPeriodUnreliable,         // gapDays: the scan's start minus the last period's
        LastPeriodWithinThreshold,    // likewise
        ScanBeyondThreshold,          // likewise
        ScanAlone,
        LastPeriodAlone,         // nothing measured
        LastPeriodOutsideDomain, // a measurement that cannot date
        NothingOutsideDomain,
        NothingGiven,
    };
    std::optional<DatingSource> source; // none: nothing can be retained
    QDate start;
    Rule rule = Rule::NothingGiven;
    int gapDays = 0;
    // The threshold the scan was held to, when it was compared with a date.
    std::optional<ScanCorrectionThreshold> threshold;
    // An assisted conception this far from the scan is most likely mistyped.
    bool assistedFarFromScan = false;
    // One per date given, in the order scan, last period, assisted conception.
    QList<DatingCandidate> candidates;
};

// 1. An assisted conception's date holds: the most exact there is.
// 2. Else a reliable last period holds while the measurement differs from it by
//    no more than the threshold for the age at the scan, either way.
// 3. Else the measurement holds (no last period, an unreliable one, or beyond
//    the threshold).
// 4. Without a measurement that can date, the last period or the assisted date
//    holds if given; else nothing does.
DatingDecision DecideDating(const DecisionInputs &inputs);

} // namespace tavelor
