#include "core/recalculation.h"
#include "support/referencetable.h"

#include <QFile>
#include <QLocale>
#include <QTest>

using namespace tavelor;

class TestRecalculation : public QObject {
    Q_OBJECT

private slots:
    void everyLengthMatchesReference_data();
    void everyLengthMatchesReference();
    void tellingTexts_data();
    void tellingTexts();
    void dayCountRisesByAtMostTwo();
    void neighboursWithSameAgeDifferOnlyInBarAndMillimetres();
};

void TestRecalculation::everyLengthMatchesReference_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("colour");

    const QList<testing::ReferenceRow> rows = testing::ReadWisserReference();
    QCOMPARE(rows.size(), 100); // the reference covers the whole scroll range
    for (const testing::ReferenceRow &row : rows)
        QTest::addRow("LCC %d", row.lcc)
            << row.lcc << row.j << row.weeks << row.days << row.caption << row.colour;
}

void TestRecalculation::everyLengthMatchesReference() {
    QFETCH(int, lcc);
    QFETCH(int, j);
    QFETCH(int, weeks);
    QFETCH(int, days);
    QFETCH(QString, caption);
    QFETCH(QString, colour);

    const QDate today(2024, 3, 1);
    const Results r = ComputeResults(std::int16_t(lcc), today);
    QCOMPARE(int(r.lcc), lcc);
    QCOMPARE(int(r.j), j);
    QCOMPARE(int(r.weeks), weeks);
    QCOMPARE(int(r.days), days);
    QCOMPARE(r.weeksDays, float(weeks + days / 10.0));
    QCOMPARE(r.barCaption, caption);
    QCOMPARE(r.barColour, colour == QLatin1String("green") ? 0x00C000u : 0x0000FFu);
    QCOMPARE(r.barWidthTwips, float(lcc * 50));
    QCOMPARE(r.ddg, today.addDays(-(j - 14)));
    QCOMPARE(r.entryText, QString::number(lcc));
    // Weeks-only ages carry no days part anywhere.
    QCOMPARE(r.ageText.contains(QStringLiteral(" et ")), days > 0);
    QVERIFY(r.ageText.startsWith(QString::number(weeks) + QStringLiteral(" sem.")));
    QVERIFY(r.ageText.endsWith(QStringLiteral(" d'améno.")));
    QVERIFY(r.frameCaption.startsWith(
        QStringLiteral("Longueur Crânio-Caudale de %1 mm, soit ").arg(lcc)));
}

void TestRecalculation::tellingTexts_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<QString>("conception");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("frame");

    // Today is pinned to Friday 1 March 2024.
    QTest::newRow("1") << 1 << "mardi 06 février 2024"
                       << "5 sem. et 3 j. d'améno."
                       << "Longueur Crânio-Caudale de 1 mm, soit 5,3 SA.";
    QTest::newRow("10") << 10 << "jeudi 25 janvier 2024"
                        << "7 sem. et 1 j. d'améno."
                        << "Longueur Crânio-Caudale de 10 mm, soit 7,1 SA.";
    QTest::newRow("45") << 45 << "mercredi 27 décembre 2023"
                        << "11 sem. et 2 j. d'améno."
                        << "Longueur Crânio-Caudale de 45 mm, soit 11,2 SA.";
    QTest::newRow("55") << 55 << "vendredi 22 décembre 2023"
                        << "12 sem. d'améno."
                        << "Longueur Crânio-Caudale de 55 mm, soit 12 SA.";
    QTest::newRow("100") << 100 << "dimanche 10 décembre 2023"
                         << "13 sem. et 5 j. d'améno."
                         << "Longueur Crânio-Caudale de 100 mm, soit 13,5 SA.";
}

void TestRecalculation::tellingTexts() {
    QFETCH(int, lcc);
    QFETCH(QString, conception);
    QFETCH(QString, age);
    QFETCH(QString, frame);

    const Results r = ComputeResults(std::int16_t(lcc), QDate(2024, 3, 1));
    QCOMPARE(r.conceptionText, conception);
    QCOMPARE(r.ageText, age);
    QCOMPARE(r.frameCaption, frame);
}

void TestRecalculation::dayCountRisesByAtMostTwo() {
    for (int lcc = LccMinimum + 1; lcc <= LccMaximum; ++lcc) {
        const int step = WisserDays(std::int16_t(lcc)) - WisserDays(std::int16_t(lcc - 1));
        QVERIFY2(step >= 0 && step <= 2, qPrintable(QStringLiteral("LCC %1").arg(lcc)));
    }
}

void TestRecalculation::neighboursWithSameAgeDifferOnlyInBarAndMillimetres() {
    const QDate today(2024, 3, 1);
    for (auto [low, high] : {std::pair{44, 45}, std::pair{84, 85}}) {
        const Results a = ComputeResults(std::int16_t(low), today);
        const Results b = ComputeResults(std::int16_t(high), today);
        QCOMPARE(a.j, b.j);
        QCOMPARE(a.ddg, b.ddg);
        QCOMPARE(a.barCaption, b.barCaption);
        QCOMPARE(a.ageText, b.ageText);
        QVERIFY(a.barColour != b.barColour);
        QVERIFY(a.barWidthTwips != b.barWidthTwips);
        for (int row = 0; row < TableRowCount; ++row)
            for (int col = 0; col < TableColumnCount; ++col)
                QCOMPARE(CellText(a.table[row].cells[col]), CellText(b.table[row].cells[col]));
    }
}

QTEST_GUILESS_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
