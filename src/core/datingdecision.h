#pragma once

#include <QDate>
#include <QList>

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

// French practice corrects the term from the scan only when the scan and the
// last period disagree by more than 7 days (Grange G et al., J Gynecol Obstet
// Biol Reprod 2003;32:221-6).
inline constexpr int ScanCorrectionThresholdDays = 7;

// Twins are dated on the larger crown-rump length; a discordance of 10 % or more
// ((larger - smaller) / larger) calls for a specialist's opinion (ISUOG Practice
// Guidelines: role of ultrasound in twin pregnancy, Khalil A et al., Ultrasound
// Obstet Gynecol 2016;47:247-63).
inline constexpr int TwinDiscordanceNoticePercent = 10;
double LengthDiscordancePercent(int first, int second);
bool DiscordantTwins(int first, int second);

// The starts of pregnancy a practitioner has for one pregnancy.
struct DecisionInputs {
    std::optional<QDate> scanStart; // none when the length is outside the formula's domain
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
        AssistedConception,           // no scan to compare it with
        AssistedConceptionBesideScan, // gapDays: the scan's start minus the retained one
        LastPeriodUnreliable,         // gapDays: the scan's start minus the last period's
        LastPeriodWithinThreshold,    // likewise
        ScanBeyondThreshold,          // likewise
        ScanAlone,
        LastPeriodOutsideDomain, // the length is outside the reference formula's domain
        NothingOutsideDomain,
    };
    std::optional<DatingSource> source; // none: nothing can be retained
    QDate start;
    Rule rule = Rule::NothingOutsideDomain;
    int gapDays = 0;
    // One per date given, in the order scan, last period, assisted conception.
    QList<DatingCandidate> candidates;
};

// 1. An assisted conception's date holds: the most exact there is.
// 2. Else a reliable last period holds when the scan differs from it by 7 days
//    or less, either way.
// 3. Else the scan holds (no last period, an unreliable one, or more than 7 days).
// 4. Without a scan (length outside the formula's domain) the last period or the
//    assisted date holds if given; else nothing does.
DatingDecision DecideDating(const DecisionInputs &inputs);

} // namespace tavelor
