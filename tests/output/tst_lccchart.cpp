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
    QVERIFY(sheet.retained());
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

    // The axes, read as a person reads them: 5..17 SA across the plot, 0..120 mm
    // up it. The scan dates the pregnancy: the age is the reference formula's.
    const int days = sheet.reference().daysAtScan;
    const QRectF plot = layout.plot;
    const QPointF expected(plot.left() + plot.width() * (days / 7.0 - 5) / 12.0,
                           plot.bottom() - plot.height() * lcc / 120.0);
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
    // The plot's frame is where the layout says: a dark pixel within a pixel of
    // its left edge, half-way up (an antialiased line may straddle two).
    const QPoint edge = (QPointF(plot.left(), plot.center().y()) * ratio).toPoint();
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
        darkest = qMin(darkest, qGray(image.pixel(edge.x() + dx, edge.y())));
    QVERIFY(darkest < 100);
}

void TestLccChart::describedForScreenReaders() {
    const QDate today(2026, 12, 13);
    // Twins of 62 and 55 mm dated by the scan (Wisser: 87 days, 12+3): the larger
    // gives the dating, the other lies where it lies at that age (median 60.78 mm,
    // SD 6.35 mm at 87 days: 55 mm is z = -0.91).
    const DatingSheet scan =
        Inputs(55, today, today).secondLcc(62).reference(DatingFormula::Id::Wisser).sheet();
    QCOMPARE(scan.chartPoints.size(), 2);
    QCOMPARE(scan.chartPoints[0].lcc, 62.0);
    QCOMPARE(ChartDescription(scan),
             QStringLiteral("LCC 62,0 mm à 12 SA + 3 j : datation sur cette mesure ; LCC 55,0 mm "
                            "à 12 SA + 3 j : entre le 10e et le 50e centile INTERGROWTH-21st"));
    // Twins of 60 and 52 mm dated by a last period that puts the scan at 12+0
    // (DDR 20 September: start 4 October, 70 days before): Robinson's 87 days
    // for 60 mm lie 3 days off, so the last period holds, and each twin gets its
    // centile (median 55.58 mm, SD 6.06 mm at 84 days: z = +0.73 and -0.59).
    const auto twinsWithLastPeriod = [today](QDate lastPeriod) {
        return Inputs(52, today, today)
            .secondLcc(60)
            .reference(DatingFormula::Id::Robinson)
            .lastPeriod(lastPeriod)
            .sheet();
    };
    const DatingSheet byLastPeriod = twinsWithLastPeriod(QDate(2026, 9, 20));
    QCOMPARE(*byLastPeriod.decision.source, DatingSource::LastPeriod);
    QCOMPARE(ChartDescription(byLastPeriod),
             QStringLiteral("LCC 60,0 mm à 12 SA + 0 j : entre le 50e et le 90e centile "
                            "INTERGROWTH-21st ; LCC 52,0 mm à 12 SA + 0 j : entre le 10e et le "
                            "50e centile INTERGROWTH-21st"));
    // A last period 13 days earlier is 10 days from the scan: the scan holds and
    // the chart says so instead of a centile.
    const DatingSheet earlier = twinsWithLastPeriod(QDate(2026, 9, 7));
    QCOMPARE(*earlier.decision.source, DatingSource::Scan);
    QVERIFY(ChartDescription(earlier).startsWith(
        QStringLiteral("LCC 60,0 mm à 12 SA + 3 j : datation sur cette mesure")));
    // Beyond 84 mm nothing is retained: there is no age to put a point at.
    QVERIFY(Inputs(90, today, today).sheet().chartPoints.isEmpty());
}

QTEST_MAIN(TestLccChart)
#include "tst_lccchart.moc"
