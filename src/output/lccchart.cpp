#include "lccchart.h"

#include "core/formulas.h"
#include "core/intergrowth.h"
#include "core/recalculation.h"
#include "sheetwords.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tavelor {

namespace {

const QColor GridColour(0xD8, 0xD8, 0xD8);
const QColor BandColour(0xC8, 0xDC, 0xF0);
const QColor WindowColour(0xE6, 0xF4, 0xE6);
const QColor IntergrowthColour(0x1F, 0x4E, 0x9A);
const QColor PointColour(0xC0, 0x00, 0x00);

QFont chartFont(double size) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(qMax(1, int(std::lround(size))));
    return font;
}

// One size centile over the standard's ages, a point a day.
QPolygonF centileLine(const QRectF &plot, const Centile &centile) {
    QPolygonF line;
    for (int day = CrlStandardFirstDay; day <= CrlStandardLastDay; ++day)
        line << ChartPosition(plot, ChartAge{double(day)},
                              ChartLength{CrlStandardCentile(day, centile)});
    return line;
}

bool inside(const QRectF &plot, const QPolygonF &line) {
    const QRectF room = plot.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const QPointF &p : line)
        if (!room.contains(p))
            return false;
    return true;
}

} // namespace

QPointF ChartPosition(const QRectF &plot, ChartAge age, ChartLength lcc) {
    const double weeks = age.days / 7.0;
    const double x =
        plot.left() + plot.width() * (weeks - ChartFirstWeek) / (ChartLastWeek - ChartFirstWeek);
    const double y = plot.bottom() - plot.height() * (lcc.mm - ChartMinimumLcc) /
                                         (ChartMaximumLcc - ChartMinimumLcc);
    return {x, y};
}

QString ChartDescription(const DatingSheet &sheet) {
    return MeasurementSentences(sheet).join(QStringLiteral(" ; "));
}

ChartLayout PaintLccChart(QPainter &painter, const QRectF &rect, const DatingSheet *sheet,
                          double textSize) {
    ChartLayout layout;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    const QFont font = chartFont(textSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // Room for the millimetres on the left, the weeks and the axis title below,
    // the axis's name and the legend above.
    const double line = metrics.height();
    const QString legend = QStringLiteral("INTERGROWTH-21st (2014) : P3, P10, P50, P90, P97");
    const double left = metrics.horizontalAdvance(QStringLiteral("100")) + line;
    const int legendLines =
        left + 2 * line + metrics.horizontalAdvance(legend) > rect.width() ? 2 : 1;
    const QRectF plot = rect.adjusted(left, (1.2 * legendLines + 1.4) * line, -line, -2.6 * line);
    layout.plot = plot;
    const auto text = [&](const QRectF &room, int flags, const QString &words) {
        const QRectF needed = metrics.boundingRect(room, flags, words);
        if (needed.width() > room.width() + 0.5 || needed.height() > room.height() + 0.5)
            layout.clipped << words;
        painter.drawText(room, flags, words);
    };

    // The first-trimester window, 11+0 to 13+6 SA and 45-84 mm, shaded lightly.
    painter.fillRect(
        QRectF(ChartPosition(plot, ChartAge{11 * 7}, ChartLength{FirstTrimesterMaximumLcc}),
               ChartPosition(plot, ChartAge{13 * 7 + 6}, ChartLength{FirstTrimesterMinimumLcc})),
        WindowColour);

    // The INTERGROWTH-21st band, P3 to P97, over the standard's ages.
    QPolygonF band = centileLine(plot, IntergrowthCentiles.front());
    QPolygonF upper = centileLine(plot, IntergrowthCentiles.back());
    std::reverse(upper.begin(), upper.end());
    band << upper;
    painter.setPen(Qt::NoPen);
    painter.setBrush(BandColour);
    painter.drawPolygon(band);
    layout.curvesInsidePlot = layout.curvesInsidePlot && inside(plot, band);

    // Grid: a line each week, each 10 mm.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GridColour, 0));
    for (int week = int(ChartFirstWeek); week <= int(ChartLastWeek); ++week) {
        const double x = ChartPosition(plot, ChartAge{week * 7.0}, ChartLength{0}).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int lcc = 0; lcc <= int(ChartMaximumLcc); lcc += 10) {
        const double y = ChartPosition(plot, ChartAge{0}, ChartLength{double(lcc)}).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // The centiles: the median solid, P10 and P90 dashed, P3 and P97 dotted.
    for (const Centile &c : IntergrowthCentiles) {
        const Qt::PenStyle style = c.z == 0.0            ? Qt::SolidLine
                                   : std::abs(c.z) < 1.5 ? Qt::DashLine
                                                         : Qt::DotLine;
        painter.setPen(QPen(IntergrowthColour, c.z == 0.0 ? textSize / 6 : textSize / 10, style));
        const QPolygonF l = centileLine(plot, c);
        painter.drawPolyline(l);
        layout.curvesInsidePlot = layout.curvesInsidePlot && inside(plot, l);
    }

    // Axes and their texts.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(plot);
    for (int lcc = 0; lcc <= int(ChartMaximumLcc); lcc += 20) {
        const double y = ChartPosition(plot, ChartAge{0}, ChartLength{double(lcc)}).y();
        text(QRectF(rect.left(), y - line / 2, plot.left() - rect.left() - line / 3, line),
             Qt::AlignRight | Qt::AlignVCenter, QString::number(lcc));
    }
    for (int week = 6; week <= 16; week += 2) {
        const double x = ChartPosition(plot, ChartAge{week * 7.0}, ChartLength{0}).x();
        text(QRectF(x - 2 * line, plot.bottom() + line / 6, 4 * line, line), Qt::AlignCenter,
             QString::number(week));
    }
    text(QRectF(plot.left(), plot.bottom() + 1.3 * line, plot.width(), line), Qt::AlignCenter,
         QStringLiteral("Âge à l'échographie (SA)"));
    text(QRectF(rect.left(), plot.top() - 1.3 * line, plot.width(), line),
         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LCC (mm)"));

    // The legend above the plot, wrapped when the width asks.
    const double legendTop = rect.top() + line / 4;
    painter.setPen(QPen(IntergrowthColour, textSize / 6, Qt::SolidLine));
    painter.drawLine(QPointF(plot.left(), legendTop + line / 2),
                     QPointF(plot.left() + 1.6 * line, legendTop + line / 2));
    painter.setPen(Qt::black);
    text(QRectF(plot.left() + 2 * line, legendTop, rect.right() - plot.left() - 2 * line,
                1.2 * legendLines * line),
         Qt::AlignLeft | Qt::AlignTop | (legendLines > 1 ? Qt::TextWordWrap : 0), legend);

    // This scan: a marked vertical line at its age, a disc for the larger
    // embryo, a square for the other twin; a point off the chart is not drawn.
    if (sheet) {
        for (qsizetype i = 0; i < sheet->chartPoints.size(); ++i) {
            const DatingSheet::ChartPoint &point = sheet->chartPoints[i];
            const QPointF at =
                ChartPosition(plot, ChartAge{double(point.ageDays)}, ChartLength{point.lcc});
            if (!plot.contains(at))
                continue;
            layout.points << at;
            const double size = textSize / 2.5;
            painter.setPen(QPen(PointColour, textSize / 12, Qt::DashLine));
            if (i == 0)
                painter.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
            painter.setPen(QPen(Qt::black, textSize / 12));
            painter.setBrush(PointColour);
            if (i == 0)
                painter.drawEllipse(at, size, size);
            else
                painter.drawRect(QRectF(at.x() - size, at.y() - size, 2 * size, 2 * size));
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.restore();
    return layout;
}

} // namespace tavelor
