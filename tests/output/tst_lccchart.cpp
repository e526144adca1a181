#include "core/datingsheet.h"
#include "output/lccchart.h"
#include "support/datinginputs.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tavelor;
using tavelor::testing::Inputs;

namespace {

// The centre of the disc drawn for the dated embryo: the mean of its red pixels.
QPointF discCentre(const QImage &image, const QRectF &around) {
    double x = 0;
    double y = 0;
    int count = 0;
    const QRect box = around.toAlignedRect().intersected(image.rect());
    for (int py = box.top(); py <= box.bottom(); ++py)
        for (int px = box.left(); px <= box.right(); ++px) {
            const QColor c = image.pixelColor(px, py);
            if (c.red() > 150 && c.green() < 60 && c.blue() < 60) {
                x += px + 0.5;
                y += py + 0.5;
                ++count;
            }
        }
    return count ? QPointF(x / count, y / count) : QPointF(-1000, -1000);
}

} // namespace

class TestLccChart : public QObject {
    Q_OBJECT

private slots:
    void thePointIsWhereTheAxesPutIt_data();
    void thePointIsWhereTheAxesPutIt();
    void describedForScreenReaders();
};

void TestLccChart::thePointIsWhereTheAxesPutIt_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("size");
    for (const int lcc : {20, 62})
        for (const qreal ratio : {1.0, 2.0})
            for (const QSize &size : {QSize(560, 380), QSize(420, 300)})
                QTest::addRow("%d mm, ratio %g, %dx%d", lcc, ratio, size.width(), size.height())
                    << lcc << ratio << size;
}

void TestLccChart::thePointIsWhereTheAxesPutIt() {
    QFETCH(int, lcc);
    QFETCH(qreal, ratio);
    QFETCH(QSize, size);
    const DatingSheet sheet = Inputs(lcc, QDate(2026, 12, 13), QDate(2026, 12, 13)).sheet();
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    ChartLayout layout;
    {
        QPainter painter(&image);
        layout = PaintLccChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), &sheet, 11);
    }
    QVERIFY2(layout.clipped.isEmpty(), qPrintable(layout.clipped.join(u'|')));
    QVERIFY(layout.curvesInsidePlot);
    QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(layout.plot));

    // The axes, read as a person reads them: 0..100 mm across the plot, 5..17 SA
    // up it. Wisser at this length, in days.
    const int days = sheet.wisser().daysAtScan;
    const QRectF plot = layout.plot;
    const QPointF expected(plot.left() + plot.width() * lcc / 100.0,
                           plot.bottom() - plot.height() * (days / 7.0 - 5) / 12.0);
    QCOMPARE(layout.points.size(), 1);
    const QPointF drawn = discCentre(image, QRectF(expected * ratio - QPointF(12, 12) * ratio,
                                                   QSizeF(24, 24) * ratio)) /
                          ratio;
    QVERIFY2(std::abs(drawn.x() - expected.x()) <= 1 && std::abs(drawn.y() - expected.y()) <= 1,
             qPrintable(QStringLiteral("drawn at %1,%2, expected %3,%4")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(expected.x())
                            .arg(expected.y())));
    // The plot's frame is where the layout says.
    const QPoint corner = (plot.bottomLeft() * ratio).toPoint();
    QCOMPARE(qGray(image.pixel(corner.x(), corner.y() - 1)) < 100, true);
}

void TestLccChart::describedForScreenReaders() {
    // Twins at 62 and 55 mm: a sentence for each, the dated one first.
    const QDate today(2026, 12, 13);
    const DatingSheet sheet = Inputs(55, today, today).secondLcc(62).sheet();
    QCOMPARE(sheet.chartPoints.size(), 2);
    QCOMPARE(sheet.chartPoints[0].lcc, 62);
    QCOMPARE(ChartDescription(sheet),
             QStringLiteral("LCC 62 mm : 12 SA + 3 j, entre le 10e et le 50e centile "
                            "INTERGROWTH-21st ; LCC 55 mm : 12 SA + 0 j, entre le 50e et le 90e "
                            "centile INTERGROWTH-21st"));
    // Outside the reference formula's domain there is no point to draw.
    QVERIFY(Inputs(90, today, today)
                .reference(DatingFormula::Id::Robinson)
                .sheet()
                .chartPoints.isEmpty());
}

QTEST_MAIN(TestLccChart)
#include "tst_lccchart.moc"
