#include "core/intergrowth.h"
#include "support/referencetable.h"

#include <QTest>

#include <cmath>

using namespace tavelor;

class TestIntergrowth : public QObject {
    Q_OBJECT

private slots:
    void sizeCentiles_data();
    void sizeCentiles();
    void headCircumference_data();
    void headCircumference();
};

void TestIntergrowth::sizeCentiles_data() {
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<QList<double>>("centiles"); // mm at P3, P10, P50, P90, P97
    const auto rows =
        testing::ReadTsv(QStringLiteral(TAVELOR_SUPPORT_DATA_DIR "/crl_size_centiles.tsv"), 6);
    QCOMPARE(rows.size(), 13);
    for (const QStringList &f : rows) {
        QVERIFY(!f.isEmpty());
        QList<double> centiles;
        for (int c = 1; c < 6; ++c)
            centiles << f[c].toDouble();
        QTest::addRow("%s days", qPrintable(f[0])) << f[0].toInt() << centiles;
    }
}

void TestIntergrowth::sizeCentiles() {
    QFETCH(int, ageDays);
    QFETCH(QList<double>, centiles);
    // The curves the chart draws agree with the table to its hundredth.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(std::abs(CrlStandardCentile(ageDays, IntergrowthCentiles[i]) - centiles[i]) <
                     0.006,
                 qPrintable(QString::number(IntergrowthCentiles[i].percent)));
    // Lengths between two tabulated centiles fall in their band; a millimetre
    // beyond the outer ones falls outside.
    const CentileBand inner[] = {CentileBand::P3ToP10, CentileBand::P10ToP50, CentileBand::P50ToP90,
                                 CentileBand::P90ToP97};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ClassifyLength((centiles[i] + centiles[i + 1]) / 2.0, ageDays), inner[i]);
    QCOMPARE(ClassifyLength(centiles[0] - 1, ageDays), CentileBand::BelowP3);
    QCOMPARE(ClassifyLength(centiles[4] + 1, ageDays), CentileBand::AboveP97);
}

void TestIntergrowth::headCircumference_data() {
    QTest::addColumn<double>("hc");
    QTest::addColumn<double>("exactDays");
    QTest::addColumn<int>("days"); // -1: outside 98..181 days
    // Worked outside the program from the published equation (Python floats).
    QTest::newRow("250 mm, the worked value") << 250.0 << 189.803 << -1;
    QTest::newRow("96,7 mm: 97,4 days") << 96.7 << 97.447 << -1;
    QTest::newRow("96,8 mm: 97,5 days") << 96.8 << 97.503 << 98;
    QTest::newRow("238,3 mm: 181,5 days") << 238.3 << 181.474 << 181;
    QTest::newRow("238,4 mm: 181,5 days") << 238.4 << 181.544 << -1;
}

void TestIntergrowth::headCircumference() {
    QFETCH(double, hc);
    QFETCH(double, exactDays);
    QFETCH(int, days);
    QVERIFY(std::abs(HeadCircumferenceExactDays(hc) - exactDays) < 0.001);
    QCOMPARE(HeadCircumferenceDays(hc).value_or(-1), days);
}

QTEST_GUILESS_MAIN(TestIntergrowth)
#include "tst_intergrowth.moc"
