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

QString CentileBandText(CentileBand band) {
    switch (band) {
    case CentileBand::BelowP3:
        return QStringLiteral("sous le 3e centile INTERGROWTH-21st");
    case CentileBand::P3ToP10:
        return QStringLiteral("entre le 3e et le 10e centile INTERGROWTH-21st");
    case CentileBand::P10ToP50:
        return QStringLiteral("entre le 10e et le 50e centile INTERGROWTH-21st");
    case CentileBand::P50ToP90:
        return QStringLiteral("entre le 50e et le 90e centile INTERGROWTH-21st");
    case CentileBand::P90ToP97:
        return QStringLiteral("entre le 90e et le 97e centile INTERGROWTH-21st");
    case CentileBand::AboveP97:
        return QStringLiteral("au-dessus du 97e centile INTERGROWTH-21st");
    case CentileBand::OutOfDomain:
        break;
    }
    return QStringLiteral("hors domaine INTERGROWTH-21st");
}

QString CentileSentence(int lcc, int ageDays) {
    return QStringLiteral("LCC %1 mm : %2 SA + %3 j, %4")
        .arg(IntegerText(lcc), IntegerText(ageDays / 7), IntegerText(ageDays % 7),
             CentileBandText(ClassifyAge(lcc, ageDays)));
}

} // namespace tavelor
