#include "core/conversions.h"
#include "support/chronocalendar.h"

#include <QLocale>
#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>

using namespace tavelor;
using namespace tavelor::testing;

class TestConversions : public QObject {
    Q_OBJECT

private slots:

    void valueOfText_data();
    void valueOfText();
    void valueOfTextBeyondDouble_data();
    void valueOfTextBeyondDouble();

    void roundToInteger_data();
    void roundToInteger();
    void roundToIntegerOverflow_data();
    void roundToIntegerOverflow();
    void overflowMessageIsFrenchWhateverTheLocale();

    void integerPart_data();
    void integerPart();

    void addMonthsClampsToMonthEnd_data();
    void addMonthsClampsToMonthEnd();
    void calendarArithmeticMatchesChrono();

    void dateAndTimeTexts_data();
    void dateAndTimeTexts();
    void textsAreFrenchWhateverTheLocale_data();
    void textsAreFrenchWhateverTheLocale();

    void realText_data();
    void realText();
    void integerText();
};

void TestConversions::valueOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("blank inside") << " 1 2" << 12.0;
    QTest::newRow("tab and line feed inside") << "\t4\n2\t" << 42.0;
    QTest::newRow("blank after sign") << "- 3" << -3.0;
    QTest::newRow("carriage return stops") << "4\r2" << 4.0;
    QTest::newRow("fraction") << "45.75" << 45.75;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("exponent E") << "1.5E2" << 150.0;
    QTest::newRow("exponent d lower") << "2d3" << 2000.0;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("exponent sign without digits") << "7e+x" << 7.0;
    QTest::newRow("blanks in exponent") << "1 e 2" << 100.0;
    QTest::newRow("hexadecimal") << "&H1F" << 31.0;
    QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
    QTest::newRow("hexadecimal stops") << "&H1G" << 1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal stops at 8") << "&O18" << 1.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("ampersand other letter") << "&X12" << 0.0;
    QTest::newRow("C hexadecimal is not read") << "0x10" << 0.0;
    QTest::newRow("tiny underflows to zero") << "1e-400" << 0.0;
    QTest::newRow("many leading zeros") << "000000000000000000000042" << 42.0;
    QTest::newRow("largest 16-bit") << "32767" << 32767.0;
}

void TestConversions::valueOfText() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ValueOfText(text), expected);
}

void TestConversions::valueOfTextBeyondDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negative");

    QTest::newRow("exponent 400") << "1e400" << false;
    QTest::newRow("negative exponent 400") << "-1e400" << true;
    QTest::newRow("huge exponent digits") << "1e99999999999999999999" << false;
    QTest::newRow("four hundred digits") << QString(u'9').repeated(400) << false;
    QTest::newRow("three hundred hex digits")
        << QStringLiteral("&H") + QString(u'F').repeated(300) << false;
}

void TestConversions::valueOfTextBeyondDouble() {
    QFETCH(QString, text);
    QFETCH(bool, negative);
    const double value = ValueOfText(text);
    QVERIFY(std::isinf(value));
    QCOMPARE(value < 0, negative);
    // Rounded, such a value is an overflow, never a garbage integer.
    QVERIFY_THROWS_EXCEPTION(OverflowError, RoundToInteger(value));
}

void TestConversions::roundToInteger_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("2.5 to even") << 2.5 << 2;
    QTest::newRow("3.5 to even") << 3.5 << 4;
    QTest::newRow("-2.5 to even") << -2.5 << -2;
    QTest::newRow("0.5 to even") << 0.5 << 0;
    QTest::newRow("below half") << 2.49 << 2;
    QTest::newRow("above half") << 2.51 << 3;
    QTest::newRow("largest") << 32767.4 << 32767;
    QTest::newRow("-32768.5 rounds to even inside") << -32768.5 << -32768;
    QTest::newRow("smallest") << -32768.0 << -32768;
}

void TestConversions::roundToInteger() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(int(RoundToInteger(value)), expected);
}

void TestConversions::roundToIntegerOverflow_data() {
    QTest::addColumn<double>("value");

    QTest::newRow("32767.5 rounds to 32768") << 32767.5;
    QTest::newRow("32768") << 32768.0;
    QTest::newRow("-32769") << -32769.0;
    QTest::newRow("-32768.51") << -32768.51;
    QTest::newRow("1e10") << 1e10;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
}

void TestConversions::roundToIntegerOverflow() {
    QFETCH(double, value);
    QVERIFY_THROWS_EXCEPTION(OverflowError, RoundToInteger(value));
}

void TestConversions::overflowMessageIsFrenchWhateverTheLocale() {
    QCOMPARE(OverflowError().description(), QStringLiteral("Dépassement de capacité"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString english = OverflowError().description();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(english, QStringLiteral("Dépassement de capacité"));
}

void TestConversions::integerPart_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("positive") << 39.92 << 39.0;
    QTest::newRow("just below whole") << 83.997 << 83.0;
    QTest::newRow("whole") << 5.0 << 5.0;
    QTest::newRow("negative goes down") << -0.5 << -1.0;
}

void TestConversions::integerPart() {
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(IntegerPart(value), expected);
}

void TestConversions::addMonthsClampsToMonthEnd_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("31 Jan leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan common year") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 May + 9") << QDate(2023, 5, 31) << 9 << QDate(2024, 2, 29);
    QTest::newRow("31 Mar - 1") << QDate(2024, 3, 31) << -1 << QDate(2024, 2, 29);
    QTest::newRow("29 Feb + 12") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
    QTest::newRow("across year end") << QDate(2023, 12, 22) << 9 << QDate(2024, 9, 22);
}

void TestConversions::addMonthsClampsToMonthEnd() {
    QFETCH(QDate, date);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QCOMPARE(AddMonths(date, months), expected);
}

void TestConversions::calendarArithmeticMatchesChrono() {
    // Every day of 1999..2031 (eight leap years, 2000 among them) against
    // std::chrono's calendar, for the offsets the program uses.
    const int dayOffsets[] = {-82, -70, -36, -24, 1, 365};
    const int weekOffsets[] = {5, 9, 10, 11, 12, 13, 14, 16, 20, 24, 30, 35, 40};
    const int monthOffsets[] = {-1, 1, 9, 12};
    int mismatches = 0;
    for (QDate d(1999, 1, 1); d <= QDate(2031, 12, 31); d = d.addDays(1)) {
        const auto base = toSysDays(d);
        for (int n : dayOffsets)
            mismatches += AddDays(d, n) != toQDate(base + std::chrono::days{n});
        for (int n : weekOffsets)
            mismatches += AddWeeks(d, n) != toQDate(base + std::chrono::weeks{n});
        for (int n : monthOffsets)
            mismatches += AddMonths(d, n) != toQDate(plusMonths(base, n));
        if (mismatches) {
            qWarning() << "first mismatch near" << d;
            break;
        }
    }
    QCOMPARE(mismatches, 0);
}

void TestConversions::dateAndTimeTexts_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<QString>("shortDate");

    QTest::newRow("1 March 2024") << QDate(2024, 3, 1) << "vendredi 01 mars 2024"
                                  << "01/03/2024";
    QTest::newRow("longest name") << QDate(2023, 9, 27) << "mercredi 27 septembre 2023"
                                  << "27/09/2023";
    QTest::newRow("accented month") << QDate(2024, 2, 5) << "lundi 05 février 2024"
                                    << "05/02/2024";
    QTest::newRow("December") << QDate(2023, 12, 22) << "vendredi 22 décembre 2023"
                              << "22/12/2023";
}

void TestConversions::dateAndTimeTexts() {
    QFETCH(QDate, date);
    QFETCH(QString, longDate);
    QFETCH(QString, shortDate);
    QCOMPARE(LongDateText(date), longDate);
    QCOMPARE(ShortDateText(date), shortDate);
    QCOMPARE(LongTimeText(QTime(14, 7, 9)), QStringLiteral("14:07:09"));
    QCOMPARE(LongTimeText(QTime(0, 0, 5)), QStringLiteral("00:00:05"));
}

void TestConversions::realText_data() {
    QTest::addColumn<bool>("single");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("single 11.2") << true << double(11.2f) << "11,2";
    QTest::newRow("single 12") << true << 12.0 << "12";
    QTest::newRow("single 5.3") << true << double(5.3f) << "5,3";
    QTest::newRow("single 13.5") << true << 13.5 << "13,5";
    QTest::newRow("single 1e20") << true << double(1e20f) << "1E+20";
    QTest::newRow("single 7 digits") << true << double(1234567.0f) << "1234567";
    QTest::newRow("single 8 digits round") << true << double(12345678.0f) << "1,234568E+07";
    QTest::newRow("double 151") << false << 151.0 << "151";
    QTest::newRow("double -1") << false << -1.0 << "-1";
    QTest::newRow("double 0.1") << false << 0.1 << "0,1";
    QTest::newRow("double 32769") << false << 32769.0 << "32769";
    QTest::newRow("double 15 digits") << false << 123456789012345.0 << "123456789012345";
}

void TestConversions::realText() {
    QFETCH(bool, single);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(single ? RealText(float(value)) : RealText(value), expected);
}

void TestConversions::textsAreFrenchWhateverTheLocale_data() {
    QTest::addColumn<QString>("locale");
    // English writes 10/4/2026, German 04.10.26, Arabic its own digits, Swedish a
    // real minus sign, Swiss German an apostrophe between thousands.
    for (const char *name : {"C", "fr_FR", "en_US", "de_DE", "ar_EG", "fa_IR", "sv_SE", "de_CH"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestConversions::textsAreFrenchWhateverTheLocale() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    const QStringList texts{LongDateText(QDate(2026, 10, 4)), ShortDateText(QDate(2026, 10, 4)),
                            LongTimeText(QTime(14, 7, 9)), RealText(11.2f), RealText(-150.0)};
    // What the entry box does for "-" then "+" on an empty box.
    const QString back = RealText(ValueOfText(RealText(ValueOfText(QString()) - 1)) + 1);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(texts, QStringList({QStringLiteral("dimanche 04 octobre 2026"),
                                 QStringLiteral("04/10/2026"), QStringLiteral("14:07:09"),
                                 QStringLiteral("11,2"), QStringLiteral("-150")}));
    QCOMPARE(back, QStringLiteral("0"));
}

void TestConversions::integerText() {
    QCOMPARE(IntegerText(0), QStringLiteral("0"));
    QCOMPARE(IntegerText(-5), QStringLiteral("-5"));
    QCOMPARE(IntegerText(32767), QStringLiteral("32767"));
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
