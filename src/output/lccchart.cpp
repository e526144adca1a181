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
const QColor WisserColour(0x00, 0x00, 0x00);
const QColor RobinsonColour(0xB0, 0x40, 0x00);
const QColor PointColour(0xC0, 0x00, 0x00);

QFont chartFont(double size) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(qMax(1, int(std::lround(size))));
    return font;
}

// A curve of age against length over [from, to] mm, one point a millimetre.
template <typename Age> QPolygonF curve(const QRectF &plot, double from, double to, Age age) {
    QPolygonF line;
    for (double lcc = from; lcc <= to + 1e-9; lcc += 1)
        line << ChartPosition(plot, lcc, age(lcc));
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

QPointF ChartPosition(const QRectF &plot, double lcc, double ageDays) {
    const double x =
        plot.left() + plot.width() * (lcc - ChartMinimumLcc) / (ChartMaximumLcc - ChartMinimumLcc);
    const double weeks = ageDays / 7.0;
    const double y =
        plot.bottom() - plot.height() * (weeks - ChartFirstWeek) / (ChartLastWeek - ChartFirstWeek);
    return {x, y};
}

QString ChartDescription(const DatingSheet &sheet) {
    QStringList sentences;
    for (const DatingSheet::ChartPoint &point : sheet.chartPoints)
        sentences << CentileSentence(point);
    return sentences.join(QStringLiteral(" ; "));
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
    // Room for the week labels on the left, the millimetres and the axis title
    // below, the legend above (on as many lines as the width asks).
    const double line = metrics.height();
    const QStringList names{Formula(DatingFormula::Id::Wisser).name,
                            Formula(DatingFormula::Id::Robinson).name,
                            QStringLiteral("INTERGROWTH-21st (2014) : P3–P97")};
    const double left = metrics.horizontalAdvance(QStringLiteral("16 SA")) + line;
    int legendLines = 1;
    double lineWidth = 0;
    for (const QString &name : names) {
        const double width = 3 * line + metrics.horizontalAdvance(name);
        if (lineWidth > 0 && left + lineWidth + width > rect.width()) {
            ++legendLines;
            lineWidth = 0;
        }
        lineWidth += width;
    }
    const QRectF plot = rect.adjusted(left, (1.2 * legendLines + 0.8) * line, -line, -2.6 * line);
    layout.plot = plot;
    const auto text = [&](const QRectF &room, int flags, const QString &words) {
        if (metrics.horizontalAdvance(words) > room.width() + 0.5 || line > room.height() + 0.5)
            layout.clipped << words;
        painter.drawText(room, flags, words);
    };

    // The first-trimester window, 45-84 mm and 11+0 to 13+6 SA, shaded lightly.
    painter.fillRect(QRectF(ChartPosition(plot, FirstTrimesterMinimumLcc, 13 * 7 + 6),
                            ChartPosition(plot, FirstTrimesterMaximumLcc, 11 * 7)),
                     WindowColour);

    // The INTERGROWTH-21st band, P3 to P97, over its domain.
    const DatingFormula &intergrowth = Formula(DatingFormula::Id::Intergrowth);
    const auto centile = [](const Centile &c) {
        return [c](double lcc) {
            return IntergrowthCentileDays(lcc, c);
        };
    };
    QPolygonF band = curve(plot, intergrowth.minimumLcc, intergrowth.maximumLcc,
                           centile(IntergrowthCentiles.front()));
    QPolygonF upper = curve(plot, intergrowth.minimumLcc, intergrowth.maximumLcc,
                            centile(IntergrowthCentiles.back()));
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
        const double y = ChartPosition(plot, 0, week * 7).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (int lcc = 0; lcc <= 100; lcc += 10) {
        const double x = ChartPosition(plot, lcc, 0).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    // The centiles: the median solid, P10 and P90 dashed, P3 and P97 dotted.
    for (const Centile &c : IntergrowthCentiles) {
        const Qt::PenStyle style = c.z == 0.0            ? Qt::SolidLine
                                   : std::abs(c.z) < 1.5 ? Qt::DashLine
                                                         : Qt::DotLine;
        painter.setPen(QPen(IntergrowthColour, textSize / 10, style));
        const QPolygonF l = curve(plot, intergrowth.minimumLcc, intergrowth.maximumLcc, centile(c));
        painter.drawPolyline(l);
        layout.curvesInsidePlot = layout.curvesInsidePlot && inside(plot, l);
    }
    // Wisser solid and thick, Robinson dash-dotted, each over its own domain.
    const DatingFormula &wisser = Formula(DatingFormula::Id::Wisser);
    const DatingFormula &robinson = Formula(DatingFormula::Id::Robinson);
    const QPolygonF wisserLine = curve(plot, wisser.minimumLcc, wisser.maximumLcc,
                                       [&wisser](double l) { return wisser.exactDays(l); });
    const QPolygonF robinsonLine = curve(plot, robinson.minimumLcc, robinson.maximumLcc,
                                         [&robinson](double l) { return robinson.exactDays(l); });
    painter.setPen(QPen(WisserColour, textSize / 6, Qt::SolidLine));
    painter.drawPolyline(wisserLine);
    painter.setPen(QPen(RobinsonColour, textSize / 7, Qt::DashDotLine));
    painter.drawPolyline(robinsonLine);
    layout.curvesInsidePlot =
        layout.curvesInsidePlot && inside(plot, wisserLine) && inside(plot, robinsonLine);

    // Axes and their texts.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(plot);
    for (int week = 6; week <= 16; ++week) {
        const double y = ChartPosition(plot, 0, week * 7).y();
        text(QRectF(rect.left(), y - line / 2, plot.left() - rect.left() - line / 3, line),
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 SA").arg(week));
    }
    for (int lcc = 0; lcc <= 100; lcc += 20) {
        const double x = ChartPosition(plot, lcc, 0).x();
        text(QRectF(x - 2 * line, plot.bottom() + line / 6, 4 * line, line), Qt::AlignCenter,
             QString::number(lcc));
    }
    text(QRectF(plot.left(), plot.bottom() + 1.3 * line, plot.width(), line), Qt::AlignCenter,
         QStringLiteral("LCC (mm)"));

    // The legend, two lines above the plot, each entry with its line style.
    struct Entry {
        QPen pen;
        QString name;
    };
    const Entry entries[] = {
        {QPen(WisserColour, textSize / 6, Qt::SolidLine), names[0]},
        {QPen(RobinsonColour, textSize / 7, Qt::DashDotLine), names[1]},
        {QPen(IntergrowthColour, textSize / 10, Qt::DashLine), names[2]},
    };
    double x = plot.left();
    double y = rect.top() + line / 4;
    for (const Entry &entry : entries) {
        const double width = 3 * line + metrics.horizontalAdvance(entry.name);
        if (x > plot.left() && x + width > rect.right()) {
            x = plot.left();
            y += 1.2 * line;
        }
        painter.setPen(entry.pen);
        painter.drawLine(QPointF(x, y + line / 2), QPointF(x + 1.6 * line, y + line / 2));
        painter.setPen(Qt::black);
        text(QRectF(x + 2 * line, y, width - 2 * line, line), Qt::AlignLeft | Qt::AlignVCenter,
             entry.name);
        x += width;
    }

    // This scan: a marked vertical line at the length, a disc for the dated
    // embryo, a square for the other twin.
    if (sheet) {
        for (qsizetype i = 0; i < sheet->chartPoints.size(); ++i) {
            const DatingSheet::ChartPoint &point = sheet->chartPoints[i];
            const QPointF at = ChartPosition(plot, point.lcc, point.ageDays);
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
