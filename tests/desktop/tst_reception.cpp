// The reception's desktop side: its stored settings, checked as they are read,
// and the listening process kept running.
#include "desktop/processscanreportreception.h"
#include "desktop/qtpreferences.h"
#include "support/reportbuilder.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelor;
using namespace tavelor::testing;
using Event = ScanReportReception::Event;

namespace {

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

int storescu(quint16 port, const QString &file) {
    QProcess send;
    send.start(QStringLiteral("storescu"),
               {QStringLiteral("-aec"), QStringLiteral("TAVELOR"), QStringLiteral("127.0.0.1"),
                QString::number(port), file});
    send.waitForFinished(60000);
    return send.exitCode();
}

} // namespace

class TestReception : public QObject {
    Q_OBJECT

private slots:
    void settingsAreKept();
    void oddStoredSettingsLeaveTheReceptionOff_data();
    void oddStoredSettingsLeaveTheReceptionOff();
    void theListenerReceivesAndIsRestartedWhenItEnds();
    void aTakenPortIsSaid();
};

void TestReception::settingsAreKept() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("tavelor.conf"));
    // Off until turned on.
    QCOMPARE(QtPreferences(path).reception(), ReceptionSettings());
    QVERIFY(!ReceptionSettings().enabled);
    const ReceptionSettings chosen{true,
                                   QStringLiteral("CABINET"),
                                   104,
                                   {QStringLiteral("ECHO1"), QStringLiteral("192.168.1.20")}};
    QtPreferences(path).setReception(chosen);
    QCOMPARE(QtPreferences(path).reception(), chosen);
}

void TestReception::oddStoredSettingsLeaveTheReceptionOff_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("a title with a backslash")
        << QByteArray("[receptionDicom]\nactive=true\ntitreAE=A\\\\B\nport=11112\n");
    QTest::newRow("a title of 20 characters")
        << QByteArray("[receptionDicom]\nactive=true\ntitreAE=ABCDEFGHIJKLMNOPQRST\n");
    QTest::newRow("port 0") << QByteArray("[receptionDicom]\nactive=true\nport=0\n");
    QTest::newRow("port 70000") << QByteArray("[receptionDicom]\nactive=true\nport=70000\n");
    QTest::newRow("a device with a shell's dollar")
        << QByteArray("[receptionDicom]\nactive=true\nappareilsAutorises=$(reboot)\n");
}

void TestReception::oddStoredSettingsLeaveTheReceptionOff() {
    QFETCH(QByteArray, content);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("tavelor.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const ReceptionSettings read = QtPreferences(path).reception();
    QVERIFY(!read.enabled);
    QCOMPARE(read, ReceptionSettings());
}

void TestReception::theListenerReceivesAndIsRestartedWhenItEnds() {
    if (QStandardPaths::findExecutable(QStringLiteral("storescu")).isEmpty())
        QSKIP("DCMTK's storescu is not installed");
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString report = temp.filePath(QStringLiteral("report.dcm"));
    ReportSpec spec;
    spec.fetuses = {{"", false, {Crl("62.4")}}};
    QVERIFY(WriteReport(spec, report));

    ProcessScanReportReception reception;
    QList<QByteArray> lines;
    QList<Event> events;
    reception.onLine = [&lines](const QByteArray &line) {
        lines << line;
    };
    reception.onEvent = [&events](Event event) {
        events << event;
    };
    const quint16 port = freePort();
    reception.configure({true, QStringLiteral("TAVELOR"), port, {}});
    QTRY_VERIFY_WITH_TIMEOUT(events.contains(Event::Listening), 20000);
    QCOMPARE(storescu(port, report), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 20000);
    QVERIFY(lines[0].contains("\"received\""));

    // The process ends on its own (a crafted association could do that): it is
    // started again, said, and receives the next report.
    QProcess::execute(
        QStringLiteral("pkill"),
        {QStringLiteral("-f"), QStringLiteral("tavelor-scanreader listen TAVELOR %1").arg(port)});
    QTRY_VERIFY_WITH_TIMEOUT(events.contains(Event::Restarted), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(Event::Listening), 2, 20000);
    QCOMPARE(storescu(port, report), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 2, 20000);

    // Turned off: nothing listens any more.
    reception.configure({false, QStringLiteral("TAVELOR"), port, {}});
    QVERIFY(events.contains(Event::Stopped));
    QVERIFY(storescu(port, report) != 0);
}

void TestReception::aTakenPortIsSaid() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::Any, 0));
    ProcessScanReportReception reception;
    QList<Event> events;
    reception.onEvent = [&events](Event event) {
        events << event;
    };
    reception.configure({true, QStringLiteral("TAVELOR"), taken.serverPort(), {}});
    QTRY_VERIFY_WITH_TIMEOUT(events.contains(Event::PortUnavailable), 20000);
    QVERIFY(!events.contains(Event::Restarted));
}

QTEST_GUILESS_MAIN(TestReception)
#include "tst_reception.moc"
