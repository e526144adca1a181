#pragma once

#include "core/datingsheet.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace tavelor {

// The chart of the fetus's size: x the age at the scan in weeks of amenorrhoea
// (5..17 SA), y the LCC (0..120 mm: the 97th centile reaches 109 mm), over the INTERGROWTH-21st
// size centiles. One routine draws it on the sheet's window and on its page, at any size and pixel
// ratio; line styles tell the curves apart in black and white.
inline constexpr double ChartMinimumLcc = 0;
inline constexpr double ChartMaximumLcc = 120;
inline constexpr double ChartFirstWeek = 5;
inline constexpr double ChartLastWeek = 17;

// A place on the chart, each coordinate its own type so that the two cannot
// be swapped.
struct ChartAge {
    double days;
};
struct ChartLength {
    double mm;
};

// Where things went, for checking: the plot area, each point drawn, the texts
// that did not fit their room.
struct ChartLayout {
    QRectF plot;
    QList<QPointF> points;
    QStringList clipped;
    bool curvesInsidePlot = true;
};

// The plot area's pixel for an age and a length.
QPointF ChartPosition(const QRectF &plot, ChartAge age, ChartLength lcc);

// Draws the chart of a sheet into rect (a null sheet: axes and curves only).
// textSize: the axis texts' pixel size in the painter's coordinates.
ChartLayout PaintLccChart(QPainter &painter, const QRectF &rect, const DatingSheet *sheet,
                          double textSize);

// What the chart shows, for a screen reader.
QString ChartDescription(const DatingSheet &sheet);

} // namespace tavelor
