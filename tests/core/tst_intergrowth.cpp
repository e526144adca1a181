#include "core/intergrowth.h"
#include "output/sheetwords.h"
#include "support/referencetable.h"

#include <QTest>

#include <cmath>

using namespace tavelor;

namespace {

int days(const QString &weeksPlusDays) {
    const QStringList parts = weeksPlusDays.split(u'+');
    return parts.value(0).toInt() * 7 + parts.value(1).toInt();
}

} // namespace

class TestIntergrowth : public QObject {
    Q_OBJECT

private slots:
    void publishedCentiles_data();
    void publishedCentiles();
    void sentences_data();
    void sentences();
};

void TestIntergrowth::publishedCentiles_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<QList<int>>("centiles"); // days at P3, P10, P50, P90, P97
    const auto rows =
        testing::ReadTsv(QStringLiteral(TAVELOR_SUPPORT_DATA_DIR "/intergrowth_centiles.tsv"), 6);
    QCOMPARE(rows.size(), 17);
    for (const QStringList &f : rows) {
        QVERIFY(!f.isEmpty());
        QList<int> centiles;
        for (int c = 1; c < 6; ++c)
            centiles << days(f[c]);
        QTest::addRow("%s mm", qPrintable(f[0])) << f[0].toInt() << centiles;
    }
}

void TestIntergrowth::publishedCentiles() {
    QFETCH(int, lcc);
    QFETCH(QList<int>, centiles);
    // The curves the chart draws round to the table's entries.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(int(std::lround(IntergrowthCentileDays(lcc, IntergrowthCentiles[i]))),
                 centiles[i]);
    // Ages between two tabulated centiles fall in their band; a day beyond the
    // outer ones falls outside.
    const CentileBand inner[] = {CentileBand::P3ToP10, CentileBand::P10ToP50, CentileBand::P50ToP90,
                                 CentileBand::P90ToP97};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ClassifyAge(lcc, (centiles[i] + centiles[i + 1]) / 2.0), inner[i]);
    QCOMPARE(ClassifyAge(lcc, centiles[0] - 1), CentileBand::BelowP3);
    QCOMPARE(ClassifyAge(lcc, centiles[4] + 1), CentileBand::AboveP97);
}

void TestIntergrowth::sentences_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<QString>("sentence");
    // 62 mm: mean 40.9041 + 3.21585 * 7.874 + 0.348956 * 62 = 87.85 days, SD 3.59:
    // 88 days (12+4) is just above the mean.
    QTest::newRow("62 mm at 12+4") << 62 << 88
                                   << "LCC 62 mm : 12 SA + 4 j, entre le 50e et le 90e centile "
                                      "INTERGROWTH-21st";
    QTest::newRow("62 mm at 12+3") << 62 << 87
                                   << "LCC 62 mm : 12 SA + 3 j, entre le 10e et le 50e centile "
                                      "INTERGROWTH-21st";
    // P3 at 62 mm: 87.85 - 1.881 * 3.59 = 81.1 days.
    QTest::newRow("62 mm at 11+4") << 62 << 81
                                   << "LCC 62 mm : 11 SA + 4 j, sous le 3e centile "
                                      "INTERGROWTH-21st";
    QTest::newRow("10 mm") << 10 << 50 << "LCC 10 mm : 7 SA + 1 j, hors domaine INTERGROWTH-21st";
    QTest::newRow("96 mm") << 96 << 99 << "LCC 96 mm : 14 SA + 1 j, hors domaine INTERGROWTH-21st";
}

void TestIntergrowth::sentences() {
    QFETCH(int, lcc);
    QFETCH(int, ageDays);
    QFETCH(QString, sentence);
    QCOMPARE(CentileSentence({lcc, ageDays, ClassifyAge(lcc, ageDays)}), sentence);
}

QTEST_GUILESS_MAIN(TestIntergrowth)
#include "tst_intergrowth.moc"
