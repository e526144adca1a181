#pragma once

#include <QFont>

namespace tavelor {

// The compact classic sans-serif face the layout was drawn for. Its widest texts
// (the frame caption at 12 pt, the long conception dates) only fit a narrow face;
// Liberation Sans Narrow ships with Debian.
inline QFont ClassicFont(double points, bool bold) {
    QFont font;
    // Named by the faces that stand in for it: asking for a family the machine
    // lacks costs a fallback search for every size and weight at start-up.
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tavelor
