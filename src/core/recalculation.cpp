#include "recalculation.h"

#include "conversions.h"

#include <cmath>

namespace tavelor {

std::int16_t WisserDays(std::int16_t lcc) {
    // Bracket order matters for the last bit of the double; keep it as written.
    const double l = lcc;
    const double s = std::sqrt(l);
    const double x = ((35.72 + 1.082 * s) + 1.472 * l) - (0.09749 * std::pow(l, 2)) / s;
    return RoundToInteger(IntegerPart(x));
}

Results ComputeResults(std::int16_t lcc, QDate today) {
    Results r;
    r.lcc = lcc;
    r.j = WisserDays(lcc);
    r.ddg = AddDays(today, -(r.j - 14));
    r.conceptionText = LongDateText(r.ddg);
    r.weeks = static_cast<std::int16_t>(r.j / 7);
    r.days = static_cast<std::int16_t>(r.j - 7 * r.weeks);
    r.weeksDays = static_cast<float>(r.weeks + r.days / 10.0);
    r.barWidthTwips = static_cast<float>(lcc * 50);

    const bool hasDays = r.days > 0;
    r.barCaption = IntegerText(r.weeks) + u'S';
    if (hasDays)
        r.barCaption += IntegerText(r.days) + u'J';

    r.ageText = IntegerText(r.weeks) + QStringLiteral(" sem.");
    if (hasDays)
        r.ageText += QStringLiteral(" et ") + IntegerText(r.days) + QStringLiteral(" j.");
    r.ageText += QStringLiteral(" d'améno.");

    r.barColour = (lcc >= 45 && lcc <= 84) ? ColourGreen : ColourRed;
    r.frameCaption = QStringLiteral("Longueur Crânio-Caudale de ") + IntegerText(lcc) +
                     QStringLiteral(" mm, soit ") + RealText(r.weeksDays) + QStringLiteral(" SA.");
    r.entryText = IntegerText(lcc);
    r.table = DatesTableFor(r.ddg);
    return r;
}

} // namespace tavelor
