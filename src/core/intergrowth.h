#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tavelor {

// INTERGROWTH-21st size standard for the crown-rump length (Papageorghiou AT et
// al. International standards for early fetal size and pregnancy dating based
// on ultrasound measurement of crown-rump length in the first trimester of
// pregnancy. Ultrasound Obstet Gynecol 2014;44:641-8), GA in days from 58 to
// 105: mean CRL = -50.6562 + 0.815118 GA + 0.00535302 GA² mm, SD = -2.21626 +
// 0.0984894 GA mm; a centile is mean + z SD.
inline constexpr int CrlStandardFirstDay = 58;
inline constexpr int CrlStandardLastDay = 105;
double CrlStandardMean(double ageDays);
double CrlStandardSd(double ageDays);

// The centiles drawn and named: 3rd, 10th, 50th, 90th and 97th.
struct Centile {
    int percent;
    double z;
};
inline constexpr std::array<Centile, 5> IntergrowthCentiles{{
    {3, -1.881},
    {10, -1.2816},
    {50, 0.0},
    {90, 1.2816},
    {97, 1.881},
}};
double CrlStandardCentile(double ageDays, const Centile &centile);

// Where a length measured at an age lies between the centiles.
enum class CentileBand { BelowP3, P3ToP10, P10ToP50, P50ToP90, P90ToP97, AboveP97, OutOfDomain };
CentileBand ClassifyLength(double lcc, int ageDays);

// INTERGROWTH-21st dating from the head circumference (Papageorghiou AT, Kemp B,
// Stones W et al. Ultrasound-based gestational-age estimation in late
// pregnancy. Ultrasound Obstet Gynecol 2016;48:719-26): GA = exp(0.05970
// (ln HC)² + 0.000000006409 HC³ + 3.3258) days, HC in mm, for ages of 98 to 181
// days (14+0 to 25+6 SA). HC 250 mm gives 189.8 days.
inline constexpr int HeadCircumferenceFirstDay = 98;
inline constexpr int HeadCircumferenceLastDay = 181;
double HeadCircumferenceExactDays(double hc);
// Whole days, to the nearest; none outside the formula's ages.
std::optional<int> HeadCircumferenceDays(double hc);

} // namespace tavelor
