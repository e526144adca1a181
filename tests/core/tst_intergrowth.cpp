#include "core/intergrowth.h"
#include "output/sheetwords.h"
#include "support/referencetable.h"

#include <QTest>

#include <cmath>

using namespace tavelor;

class TestIntergrowth : public QObject {
    Q_OBJECT

private slots:
    void sizeCentiles_data();
    void sizeCentiles();
    void sentences_data();
    void sentences();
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

void TestIntergrowth::sentences_data() {
    QTest::addColumn<double>("lcc");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("datedOnIt");
    QTest::addColumn<QString>("sentence");
    // At 84 days (12+0) the median is 55.59 mm and the SD 6.06 mm: 62 mm is
    // z = +1.06, between the 50th and the 90th centile.
    QTest::newRow("62 mm at 12+0") << 62.0 << 84 << false
                                   << "LCC 62,0 mm à 12 SA + 0 j : entre le 50e et le 90e "
                                      "centile INTERGROWTH-21st";
    // At 88 days the median is 62.54 mm: 62 mm lies just below it.
    QTest::newRow("62 mm at 12+4") << 62.0 << 88 << false
                                   << "LCC 62,0 mm à 12 SA + 4 j : entre le 10e et le 50e "
                                      "centile INTERGROWTH-21st";
    // The twins of 60 and 52 mm at 12+0: z = +0.73 and -0.59.
    QTest::newRow("52 mm at 12+0") << 52.0 << 84 << false
                                   << "LCC 52,0 mm à 12 SA + 0 j : entre le 10e et le 50e "
                                      "centile INTERGROWTH-21st";
    // P3 at 84 days: 55.59 - 1.881 * 6.06 = 44.2 mm.
    QTest::newRow("44 mm at 12+0") << 44.0 << 84 << false
                                   << "LCC 44,0 mm à 12 SA + 0 j : sous le 3e centile "
                                      "INTERGROWTH-21st";
    QTest::newRow("before 58 days")
        << 10.0 << 57 << false << "LCC 10,0 mm à 8 SA + 1 j : hors domaine INTERGROWTH-21st";
    QTest::newRow("after 105 days") << 90.0 << 106 << false
                                    << "LCC 90,0 mm à 15 SA + 1 j : hors domaine "
                                       "INTERGROWTH-21st";
    QTest::newRow("the dating length")
        << 62.4 << 87 << true << "LCC 62,4 mm à 12 SA + 3 j : datation sur cette mesure";
}

void TestIntergrowth::sentences() {
    QFETCH(double, lcc);
    QFETCH(int, ageDays);
    QFETCH(bool, datedOnIt);
    QFETCH(QString, sentence);
    QCOMPARE(CentileSentence({lcc, ageDays, ClassifyLength(lcc, ageDays), datedOnIt}), sentence);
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
