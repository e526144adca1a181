// The one rule that turns a start of pregnancy and an age into a day, and back,
// against days counted by hand on a calendar.
#include "core/gestationalage.h"

#include <QTest>

using namespace tavelor;

class TestGestationalAge : public QObject {
    Q_OBJECT

private slots:
    void dayAtAge_data();
    void dayAtAge();
    void weeksAndDays();
};

void TestGestationalAge::dayAtAge_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("day");
    // Started 4 October 2026: 11+0 is 77 - 14 = 63 days on, 6 December.
    QTest::newRow("11+0") << QDate(2026, 10, 4) << 11 << 0 << QDate(2026, 12, 6);
    QTest::newRow("13+6") << QDate(2026, 10, 4) << 13 << 6 << QDate(2026, 12, 26);
    QTest::newRow("14+6 across the year") << QDate(2026, 10, 4) << 14 << 6 << QDate(2027, 1, 2);
    // 2+0 SA is the start itself.
    QTest::newRow("2+0") << QDate(2026, 10, 4) << 2 << 0 << QDate(2026, 10, 4);
    // Started 1 February 2024: 6+0 is 28 days on, the leap day.
    QTest::newRow("leap day") << QDate(2024, 2, 1) << 6 << 0 << QDate(2024, 2, 29);
    // 84 mm by Wisser is 13+3 on 15 March 2024: started 80 days before.
    QTest::newRow("13+3 in March 2024") << QDate(2023, 12, 26) << 13 << 3 << QDate(2024, 3, 15);
}

void TestGestationalAge::dayAtAge() {
    QFETCH(QDate, start);
    QFETCH(int, weeks);
    QFETCH(int, days);
    QFETCH(QDate, day);
    const GestationalAge age = GestationalAge::Weeks(weeks, days);
    QCOMPARE(DayAtAge(start, age), day);
    QCOMPARE(AgeOn(start, day), age);
    QCOMPARE(StartForAge(day, age), start);
}

void TestGestationalAge::weeksAndDays() {
    const GestationalAge age{87};
    QCOMPARE(age.weeks(), 12);
    QCOMPARE(age.dayOfWeek(), 3);
    QCOMPARE(GestationalAge::Weeks(12, 3), age);
    QVERIFY(GestationalAge::Weeks(41) < GestationalAge::Weeks(42));
}

QTEST_APPLESS_MAIN(TestGestationalAge)
#include "tst_gestationalage.moc"
