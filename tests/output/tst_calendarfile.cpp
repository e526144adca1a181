#include "core/datingsheet.h"
#include "output/calendarfile.h"
#include "output/sheetwords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace tavelor;

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The steps as the independent reader expects them.
QByteArray expectedTsv(QDate start, const QList<CalendarEvent> &events) {
    QByteArray tsv;
    for (const CalendarEvent &event : events)
        tsv += event.title.toUtf8() + '\t' + event.first.toString(Qt::ISODate).toUtf8() + '\t' +
               event.last.toString(Qt::ISODate).toUtf8() + '\t' +
               AgeSpanText(start, event.first, event.last).toUtf8() + '\n';
    return tsv;
}

// Runs the independent reader; its output (the UIDs), or an empty list on failure.
QStringList readBack(const QString &ics, QDate start, const QList<CalendarEvent> &events,
                     QString *errors) {
    const QString tsv = ics + QStringLiteral(".tsv");
    QFile file(tsv);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(expectedTsv(start, events));
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TAVELOR_TESTS_DIR "/output/check_ics.py"), ics, tsv});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        *errors = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestCalendarFile : public QObject {
    Q_OBJECT

private slots:
    void readBackByAnIndependentParser_data();
    void readBackByAnIndependentParser();
    void identifiersAreStable();
    void theTimeZoneMovesNoDate();
    void failedExportLeavesNothing();
};

void TestCalendarFile::readBackByAnIndependentParser_data() {
    QTest::addColumn<QDate>("ddg");
    QTest::addColumn<int>("embryos");
    QTest::addColumn<int>("children");
    QTest::newRow("31 January, first child") << QDate(2027, 1, 31) << 1 << 0;
    QTest::newRow("term on 29 February, third child") << QDate(2023, 5, 31) << 1 << 2;
    QTest::newRow("twins over a leap day") << QDate(2027, 6, 15) << 2 << 0;
}

void TestCalendarFile::readBackByAnIndependentParser() {
    QFETCH(QDate, ddg);
    QFETCH(int, embryos);
    QFETCH(int, children);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QList<CalendarEvent> events = PregnancyCalendar(ddg, embryos, children);
    const QString path = temp.filePath(QStringLiteral("calendrier.ics"));
    QVERIFY(!WriteCalendarIcs(events, ddg, QDate(2026, 12, 13), path));
    const QByteArray ics = readAll(path);
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(ics.contains("DTSTART;VALUE=DATE:"));
    QString errors;
    const QStringList uids = readBack(path, ddg, events, &errors);
    QVERIFY2(uids.size() == events.size(), qPrintable(errors));
}

void TestCalendarFile::identifiersAreStable() {
    // Two exports of the same pregnancy, a day apart and with another count of
    // children: the same identifiers, so a calendar replaces what it had.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDate ddg(2026, 10, 4);
    const QString first = temp.filePath(QStringLiteral("a.ics"));
    const QString second = temp.filePath(QStringLiteral("b.ics"));
    QVERIFY(!WriteCalendarIcs(PregnancyCalendar(ddg, 1, 0), ddg, QDate(2026, 12, 13), first));
    QVERIFY(!WriteCalendarIcs(PregnancyCalendar(ddg, 1, 2), ddg, QDate(2026, 12, 14), second));
    QString errors;
    QStringList a = readBack(first, ddg, PregnancyCalendar(ddg, 1, 0), &errors);
    QStringList b = readBack(second, ddg, PregnancyCalendar(ddg, 1, 2), &errors);
    QVERIFY2(!a.isEmpty(), qPrintable(errors));
    a.sort();
    b.sort();
    QCOMPARE(a, b);
    // Another start of pregnancy is another pregnancy.
    const QDate other = ddg.addDays(9);
    QVERIFY(!CalendarIcs(PregnancyCalendar(other, 1, 0), other, QDate(2026, 12, 13))
                 .contains(a.first().toUtf8()));
    // No patient name can be in it: the file is made of the steps alone.
    QVERIFY(!readAll(first).contains("Patiente"));
}

void TestCalendarFile::theTimeZoneMovesNoDate() {
    const QDate ddg(2027, 1, 31);
    const QList<CalendarEvent> events = PregnancyCalendar(ddg, 1, 0);
    const QByteArray zone = qgetenv("TZ");
    QList<QByteArray> files;
    for (const char *tz : {"Pacific/Kiritimati", "America/Adak", "Europe/Paris", "UTC"}) {
        qputenv("TZ", tz);
        tzset();
        files << CalendarIcs(events, ddg, QDate(2026, 12, 13));
    }
    qputenv("TZ", zone);
    tzset();
    for (const QByteArray &file : files)
        QCOMPARE(file, files.first());
}

void TestCalendarFile::failedExportLeavesNothing() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDate ddg(2027, 1, 31);
    const QString folder = temp.filePath(QStringLiteral("calendrier.ics"));
    QVERIFY(QDir().mkpath(folder));
    const std::optional<QString> failure =
        WriteCalendarIcs(PregnancyCalendar(ddg, 1, 0), ddg, QDate(2026, 12, 13), folder);
    QCOMPARE(failure.value_or(QString()),
             folder + QStringLiteral(" est un dossier, pas un fichier."));
    const QString missing = temp.filePath(QStringLiteral("absent/calendrier.ics"));
    QVERIFY(WriteCalendarIcs(PregnancyCalendar(ddg, 1, 0), ddg, QDate(2026, 12, 13), missing));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files).size(), 0);
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "tst_calendarfile.moc"
