#include "intergrowth.h"

#include "conversions.h"
#include "formulas.h"

namespace tavelor {

double IntergrowthMeanDays(double lcc) {
    return Formula(DatingFormula::Id::Intergrowth).exactDays(lcc);
}

double IntergrowthSdDays(double lcc) {
    return 2.39102 + 0.0193474 * lcc;
}

double IntergrowthCentileDays(double lcc, const Centile &centile) {
    return IntergrowthMeanDays(lcc) + centile.z * IntergrowthSdDays(lcc);
}

CentileBand ClassifyAge(int lcc, double ageDays) {
    if (!Formula(DatingFormula::Id::Intergrowth).covers(lcc))
        return CentileBand::OutOfDomain;
    const double z = (ageDays - IntergrowthMeanDays(lcc)) / IntergrowthSdDays(lcc);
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

} // namespace tavelor
