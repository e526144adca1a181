#include "intergrowth.h"

#include <cmath>

namespace tavelor {

double CrlStandardMean(double ageDays) {
    return -50.6562 + 0.815118 * ageDays + 0.00535302 * ageDays * ageDays;
}

double CrlStandardSd(double ageDays) {
    return -2.21626 + 0.0984894 * ageDays;
}

double CrlStandardCentile(double ageDays, const Centile &centile) {
    return CrlStandardMean(ageDays) + centile.z * CrlStandardSd(ageDays);
}

CentileBand ClassifyLength(double lcc, int ageDays) {
    if (ageDays < CrlStandardFirstDay || ageDays > CrlStandardLastDay)
        return CentileBand::OutOfDomain;
    const double z = (lcc - CrlStandardMean(ageDays)) / CrlStandardSd(ageDays);
    // Each band holds its lower centile; the 97th belongs to the band below it.
    if (z < IntergrowthCentiles[0].z)
        return CentileBand::BelowP3;
    if (z < IntergrowthCentiles[1].z)
        return CentileBand::P3ToP10;
    if (z < IntergrowthCentiles[2].z)
        return CentileBand::P10ToP50;
    if (z < IntergrowthCentiles[3].z)
        return CentileBand::P50ToP90;
    if (z <= IntergrowthCentiles[4].z)
        return CentileBand::P90ToP97;
    return CentileBand::AboveP97;
}

double HeadCircumferenceExactDays(double hc) {
    const double ln = std::log(hc);
    return std::exp(0.05970 * ln * ln + 0.000000006409 * hc * hc * hc + 3.3258);
}

std::optional<int> HeadCircumferenceDays(double hc) {
    if (hc <= 0)
        return std::nullopt;
    const int days = int(std::lround(HeadCircumferenceExactDays(hc)));
    if (days < HeadCircumferenceFirstDay || days > HeadCircumferenceLastDay)
        return std::nullopt;
    return days;
}

} // namespace tavelor
