#include "../support/fakes.h"
#include "commands/dialogs.h"
#include "commands/notes.h"
#include "commands/printwindow.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace tavelor;
using namespace tavelor::testing;

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A directory path nobody can create or write in, even root: its parent is a file.
QString unwritableDirectory(const QTemporaryDir &temp, const QString &name) {
    const QString blocker = temp.filePath(QStringLiteral("blocker"));
    if (!QFile::exists(blocker))
        writeFile(blocker, "x");
    return blocker + u'/' + name;
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void manualCommandLine_data();
    void manualCommandLine();
    void notesAppendsStampAndOpensTheFile_data();
    void notesAppendsStampAndOpensTheFile();
    void notesStampReadsDateBeforeTime();
    void notesFallsBackToUserDataDirectory();
    void notesReportsAStampThatCouldNotBeWritten();

    void formulaBox();
    void aboutBox();
    void quitConfirmation_data();
    void quitConfirmation();

    void printWindowStates();
};

void TestCommands::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ConfigureApplication(*qApp);
}

void TestCommands::manualCommandLine_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("blanks in directory") << "C:\\Program Files\\Tavelor"
                                         << "tavelor"
                                         << "WINHELP.EXE C:\\Program Files\\Tavelor\\tavelor.HLP";
    QTest::newRow("directory ending in a separator") << "C:\\"
                                                     << "tavelor"
                                                     << "WINHELP.EXE C:\\\\tavelor.HLP";
    QTest::newRow("renamed executable") << "/opt/cabinet"
                                        << "echo-precoce"
                                        << "WINHELP.EXE /opt/cabinet\\echo-precoce.HLP";
}

void TestCommands::manualCommandLine() {
    QFETCH(QString, directory);
    QFETCH(QString, baseName);
    QFETCH(QString, commandLine);
    FakeServices fakes;
    fakes.program.directory = directory;
    fakes.program.baseName = baseName;

    ManualCommand(fakes.program, fakes.launcher);
    ManualCommand(fakes.program, fakes.launcher); // each use launches again
    QCOMPARE(fakes.launcher.launches.size(), 2);
    QCOMPARE(fakes.launcher.launches.first().commandLine, commandLine);
    QCOMPARE(fakes.launcher.launches.first().windowStyle, 1);
}

void TestCommands::notesAppendsStampAndOpensTheFile_data() {
    QTest::addColumn<QString>("subdirectory");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("existing journal") << "" << true << QByteArray("ligne 1\r\nligne 2 ééé");
    QTest::newRow("journal ending in a line break") << "" << true << QByteArray("note\n");
    QTest::newRow("no journal yet") << "" << false << QByteArray();
    QTest::newRow("blanks and shell characters in directory")
        << "cabinet du $(docteur); `x` & co" << true << QByteArray("a");
}

void TestCommands::notesAppendsStampAndOpensTheFile() {
    QFETCH(QString, subdirectory);
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString directory = temp.filePath(subdirectory);
    QVERIFY(QDir().mkpath(directory));
    const QString journal = QDir(directory).filePath(QStringLiteral("tavelor.txt"));
    if (fileExists)
        writeFile(journal, before);

    FakeServices fakes;
    fakes.program.directory = directory;
    NotesCommand(fakes.services);

    QCOMPARE(readAll(journal), before + QByteArray("\n01/03/2024 14:07:09\n"));
    QCOMPARE(fakes.launcher.launches.size(), 1);
    QCOMPARE(fakes.launcher.launches.first().commandLine,
             QStringLiteral("NOTEPAD.EXE ") + directory + QStringLiteral("\\tavelor.txt"));
    QCOMPARE(fakes.launcher.launches.first().windowStyle, 1);
    QCOMPARE(fakes.boxes.shown.size(), 0);

    // A second stamp goes below the first; nothing is rewritten.
    fakes.clock.time = QTime(14, 30, 0);
    NotesCommand(fakes.services);
    QCOMPARE(readAll(journal),
             before + QByteArray("\n01/03/2024 14:07:09\n\n01/03/2024 14:30:00\n"));
}

void TestCommands::notesStampReadsDateBeforeTime() {
    FakeClock clock;
    clock.today = QDate(2024, 3, 1);
    clock.time = QTime(23, 59, 59);
    clock.afterDateRead = [&clock] {
        clock.today = QDate(2024, 3, 2);
        clock.time = QTime(0, 0, 1);
    };
    QCOMPARE(NotesStamp(clock), QStringLiteral("\n01/03/2024 00:00:01\n"));
}

void TestCommands::notesFallsBackToUserDataDirectory() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    FakeServices fakes;
    fakes.program.directory = unwritableDirectory(temp, QStringLiteral("bin"));
    fakes.program.userData = temp.filePath(QStringLiteral("data/tavelor"));

    NotesCommand(fakes.services);

    QCOMPARE(readAll(QDir(fakes.program.userData).filePath(QStringLiteral("tavelor.txt"))),
             QByteArray("\n01/03/2024 14:07:09\n"));
    QCOMPARE(fakes.launcher.launches.size(), 1);
    QCOMPARE(fakes.launcher.launches.first().commandLine, QStringLiteral("NOTEPAD.EXE ") +
                                                              fakes.program.userData +
                                                              QStringLiteral("\\tavelor.txt"));
}

void TestCommands::notesReportsAStampThatCouldNotBeWritten() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    FakeServices fakes;
    fakes.program.directory = unwritableDirectory(temp, QStringLiteral("bin"));
    fakes.program.userData = unwritableDirectory(temp, QStringLiteral("data"));

    NotesCommand(fakes.services);

    QCOMPARE(fakes.launcher.launches.size(), 0);
    QCOMPARE(fakes.boxes.shown.size(), 1);
    const auto &box = fakes.boxes.shown.first();
    QCOMPARE(box.style, 16);
    QVERIFY(box.text.startsWith(QStringLiteral("La date et l'heure n'ont pas pu être ajoutées")));
    QVERIFY(box.text.contains(
        QDir::toNativeSeparators(temp.filePath(QStringLiteral("blocker/data/tavelor.txt")))));
}

void TestCommands::formulaBox() {
    FakeMessageBoxes boxes;
    FormulaCommand(boxes);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("J = Int(35.72 + (1.082 * Sqr(LCC)) + (1.472 * "
                                                 "LCC) - (0.09749 * LCC ^ 2 / Sqr(LCC)))"));
    QCOMPARE(boxes.shown[0].title,
             QStringLiteral("FORMULE DE WISSER = Jours d'aménorhée selon LCC"));
    QCOMPARE(boxes.shown[0].style, 64);
}

void TestCommands::aboutBox() {
    FakeMessageBoxes boxes;
    AboutCommand(boxes);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].title, QStringLiteral("A Propos"));
    QCOMPARE(boxes.shown[0].style, 64);
    QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Tavelor, version ") +
                                           QApplication::applicationVersion()));
    QVERIFY(boxes.shown[0].text.contains(QStringLiteral("formule de Wisser")));
}

void TestCommands::quitConfirmation_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("ends");
    QTest::newRow("OK ends the program") << 1 << 1;
    QTest::newRow("Cancel changes nothing") << 2 << 0;
}

void TestCommands::quitConfirmation() {
    QFETCH(int, answer);
    QFETCH(int, ends);
    FakeServices fakes;
    fakes.boxes.answer = answer;
    QuitCommand(fakes.boxes, fakes.program);
    QCOMPARE(fakes.boxes.shown.size(), 1);
    QCOMPARE(fakes.boxes.shown[0].text,
             QStringLiteral("Voulez vous vraiment quitter le Programme ?"));
    QCOMPARE(fakes.boxes.shown[0].title, QStringLiteral("KENAVO"));
    QCOMPARE(fakes.boxes.shown[0].style, 33);
    QCOMPARE(fakes.program.endCount, ends);
}

void TestCommands::printWindowStates() {
    PrintWindow print;
    QVERIFY(!print.exists());

    struct Seen {
        QString text;
        bool modal = false;
        QRect boxBefore;
        QRect boxAfterResize;
    };
    // While the window is shown: note what it shows, type, resize, then close it.
    const auto visit = [](Seen &seen) {
        QTimer::singleShot(0, [&seen] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<Form2 *>(w);
                if (!form || !form->isVisible())
                    continue;
                QTextEdit *box = form->RichTextBox1();
                seen.text = box->toPlainText();
                seen.modal = form->isModal();
                seen.boxBefore = box->geometry();
                QTest::keyClicks(box, QStringLiteral("texte tape"));
                form->resize(form->width() + 200, form->height() + 100);
                seen.boxAfterResize = box->geometry();
                form->close();
            }
        });
    };

    Seen first;
    visit(first);
    print.PrintCommand();
    QCOMPARE(first.text, QString());
    QVERIFY(first.modal);
    QCOMPARE(first.boxAfterResize, first.boxBefore);
    QVERIFY(print.exists());
    QVERIFY(!print.form().isVisible());
    QCOMPARE(print.form().windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(print.form().RichTextBox1()->toPlainText(), QStringLiteral("DATESConception"));

    Seen second;
    visit(second);
    print.PrintCommand();
    QCOMPARE(second.text, QStringLiteral("DATESConception"));
    // What was typed is gone with the closed window.
    QCOMPARE(print.form().RichTextBox1()->toPlainText(), QStringLiteral("DATESConception"));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
