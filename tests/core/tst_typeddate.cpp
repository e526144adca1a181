#include "core/typeddate.h"

#include <QTest>

using namespace tavelor;

class TestTypedDate : public QObject {
    Q_OBJECT

private slots:
    void readsTheWholeDate_data();
    void readsTheWholeDate();
};

void TestTypedDate::readsTheWholeDate_data() {
    using State = TypedDate::State;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QDate>("date");
    // What a masked field gives back: the place holders of missing digits stay.
    QTest::newRow("empty") << "" << int(State::Empty) << QDate();
    QTest::newRow("mask only") << "__/__/____" << int(State::Empty) << QDate();
    QTest::newRow("blanks only") << "  /  /    " << int(State::Empty) << QDate();
    QTest::newRow("day only") << "20/__/____" << int(State::Incomplete) << QDate();
    QTest::newRow("short year") << "20/11/26__" << int(State::ShortYear) << QDate();
    QTest::newRow("short year, short day") << "1_/12/26__" << int(State::ShortYear) << QDate();
    QTest::newRow("three-digit year") << "20/11/202_" << int(State::Incomplete) << QDate();
    QTest::newRow("one-digit year") << "20/11/2___" << int(State::Incomplete) << QDate();
    // As people write a date: the day and the month on one digit.
    QTest::newRow("d/mm/yyyy") << "1_/12/2026" << int(State::Date) << QDate(2026, 12, 1);
    QTest::newRow("dd/m/yyyy") << "20/1_/2026" << int(State::Date) << QDate(2026, 1, 20);
    QTest::newRow("d/m/yyyy") << "1_/1_/2026" << int(State::Date) << QDate(2026, 1, 1);
    QTest::newRow("blank before the digit")
        << "_1/_2/2026" << int(State::Date) << QDate(2026, 2, 1);
    QTest::newRow("unmasked 1/12/2026") << "1/12/2026" << int(State::Date) << QDate(2026, 12, 1);
    QTest::newRow("d/m not a day") << "31/4_/2026" << int(State::NotADate) << QDate();
    QTest::newRow("month missing") << "20/__/2026" << int(State::Incomplete) << QDate();
    QTest::newRow("no slashes") << "20112026" << int(State::Incomplete) << QDate();
    QTest::newRow("20/11/2026") << "20/11/2026" << int(State::Date) << QDate(2026, 11, 20);
    QTest::newRow("31/12") << "31/12/2026" << int(State::Date) << QDate(2026, 12, 31);
    QTest::newRow("29/02 leap") << "29/02/2024" << int(State::Date) << QDate(2024, 2, 29);
    QTest::newRow("29/02 common") << "29/02/2026" << int(State::NotADate) << QDate();
    QTest::newRow("29/02/1900") << "29/02/1900" << int(State::NotADate) << QDate();
    QTest::newRow("31/04") << "31/04/2026" << int(State::NotADate) << QDate();
    QTest::newRow("00/01") << "00/01/2026" << int(State::NotADate) << QDate();
    QTest::newRow("month 13") << "01/13/2026" << int(State::NotADate) << QDate();
    QTest::newRow("month 00") << "01/00/2026" << int(State::NotADate) << QDate();
    for (int month = 1; month <= 12; ++month)
        QTest::addRow("last day of month %d", month)
            << QDate(2026, month, 1).addMonths(1).addDays(-1).toString(u"dd/MM/yyyy")
            << int(State::Date) << QDate(2026, month, 1).addMonths(1).addDays(-1);
}

void TestTypedDate::readsTheWholeDate() {
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QDate, date);
    const TypedDate typed = ReadTypedDate(text);
    QCOMPARE(int(typed.state), state);
    QCOMPARE(typed.date, date);
}

QTEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"
