#pragma once

#include <QFont>

namespace tavelor {

// The compact classic sans-serif face the layout was drawn for; the application
// maps its name to a face the machine has.
inline QFont ClassicFont(double points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tavelor
