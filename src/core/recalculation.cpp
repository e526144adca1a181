#include "recalculation.h"

#include "conversions.h"
#include "gestationalage.h"

#include <cmath>

namespace tavelor {

bool InFirstTrimesterWindow(int lcc) {
    return lcc >= FirstTrimesterMinimumLcc && lcc <= FirstTrimesterMaximumLcc;
}

QString AgeText(int days) {
    const int weeks = days / 7;
    const int rest = days - 7 * weeks;
    QString text = IntegerText(weeks) + QStringLiteral(" sem.");
    if (rest > 0)
        text += QStringLiteral(" et ") + IntegerText(rest) + QStringLiteral(" j.");
    return text + QStringLiteral(" d'améno.");
}

Results ComputeResults(std::int16_t lcc, QDate today) {
    Results r;
    r.lcc = lcc;
    r.j = WisserDays(lcc);
    r.ddg = StartForAge(today, {r.j});
    r.conceptionText = LongDateText(r.ddg);
    r.weeks = static_cast<std::int16_t>(r.j / 7);
    r.days = static_cast<std::int16_t>(r.j - 7 * r.weeks);
    r.weeksDays = static_cast<float>(r.weeks + r.days / 10.0);
    r.barWidthTwips = static_cast<float>(lcc * 50);

    const bool hasDays = r.days > 0;
    r.barCaption = IntegerText(r.weeks) + u'S';
    if (hasDays)
        r.barCaption += IntegerText(r.days) + u'J';

    r.ageText = AgeText(r.j);

    r.inFirstTrimesterWindow = InFirstTrimesterWindow(lcc);
    r.barColour = r.inFirstTrimesterWindow ? ColourGreen : ColourRed;
    r.frameCaption = QStringLiteral("Longueur Crânio-Caudale de ") + IntegerText(lcc) +
                     QStringLiteral(" mm, soit ") + RealText(r.weeksDays) + QStringLiteral(" SA.");
    r.entryText = IntegerText(lcc);
    r.table = DatesTableFor(r.ddg);
    return r;
}

} // namespace tavelor
