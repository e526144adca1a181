#pragma once

#include "core/datingsheet.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace tavelor {

// The chart of age against length: x the LCC (0..100 mm), y the age in weeks of
// amenorrhoea (5..17 SA). One routine draws it on the sheet's window and on its
// page, at any size and pixel ratio; line styles tell the curves apart in black
// and white.
inline constexpr double ChartMinimumLcc = 0;
inline constexpr double ChartMaximumLcc = 100;
inline constexpr double ChartFirstWeek = 5;
inline constexpr double ChartLastWeek = 17;

// Where things went, for checking: the plot area, each point drawn, the texts
// that did not fit their room.
struct ChartLayout {
    QRectF plot;
    QList<QPointF> points;
    QStringList clipped;
    bool curvesInsidePlot = true;
};

// The plot area's pixel for a length and an age in days.
QPointF ChartPosition(const QRectF &plot, double lcc, double ageDays);

// Draws the chart of a sheet into rect (a null sheet: axes and curves only).
// textSize: the axis texts' pixel size in the painter's coordinates.
ChartLayout PaintLccChart(QPainter &painter, const QRectF &rect, const DatingSheet *sheet,
                          double textSize);

// What the chart shows, for a screen reader.
QString ChartDescription(const DatingSheet &sheet);

} // namespace tavelor
