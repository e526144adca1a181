#pragma once

#include <QString>

#include <array>

namespace tavelor {

// INTERGROWTH-21st standard for gestational age from the crown-rump length
// (Papageorghiou AT et al. International standards for early fetal size and
// pregnancy dating based on ultrasound measurement of crown-rump length in the
// first trimester of pregnancy. Ultrasound Obstet Gynecol 2014;44:641-8), over
// 15-95 mm: mean 40.9041 + 3.21585 * sqrt(L) + 0.348956 * L days, SD
// 2.39102 + 0.0193474 * L days; a centile is mean + z * SD.
double IntergrowthMeanDays(double lcc);
double IntergrowthSdDays(double lcc);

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
double IntergrowthCentileDays(double lcc, const Centile &centile);

// Where an age lies for a length, between the centiles.
enum class CentileBand { BelowP3, P3ToP10, P10ToP50, P50ToP90, P90ToP97, AboveP97, OutOfDomain };
CentileBand ClassifyAge(int lcc, double ageDays);

} // namespace tavelor
