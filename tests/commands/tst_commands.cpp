#include "commands/dialogs.h"
#include "commands/notes.h"
#include "commands/saveas.h"
#include "support/fakes.h"
#include "tavelor/version.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelor;
using namespace tavelor::testing;

Q_DECLARE_METATYPE(tavelor::BoxAnswer)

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
    void manualOpensTheHtmlPage_data();
    void manualOpensTheHtmlPage();
    void notesAppendsStampAndOpensTheFile_data();
    void notesAppendsStampAndOpensTheFile();
    void notesStampReadsDateBeforeTime();
    void notesFallsBackToUserDataDirectory();
    void notesReportsAStampThatCouldNotBeWritten();
    void notesSaysWhereTheStampIsWhenNoEditorStarts();

    void formulaBox();
    void aboutBox();
    void quitConfirmation_data();
    void quitConfirmation();
    void saveNeverReplacesAFileNotConfirmed_data();
    void saveNeverReplacesAFileNotConfirmed();
};

void TestCommands::manualOpensTheHtmlPage_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("baseName");

    QTest::newRow("blanks in directory") << "C:\\Program Files\\Tavelor"
                                         << "tavelor";
    QTest::newRow("directory ending in a separator") << "/opt/tavelor/"
                                                     << "tavelor";
    QTest::newRow("renamed executable") << "/opt/cabinet"
                                        << "echo-precoce";
    QTest::newRow("backslash in directory") << "/opt/dr\\x"
                                            << "tavelor";
}

void TestCommands::manualOpensTheHtmlPage() {
    QFETCH(QString, directory);
    QFETCH(QString, baseName);
    FakeServices fakes;
    fakes.program.directory = directory;
    fakes.program.baseName = baseName;

    ManualCommand(fakes.program, fakes.launcher);
    ManualCommand(fakes.program, fakes.launcher); // each use launches again
    QCOMPARE(fakes.launcher.opened.size(), 2);
    QVERIFY(fakes.launcher.opened.first().kind == FakeLauncher::Kind::Manual);
    QCOMPARE(fakes.launcher.opened.first().path,
             QDir(directory).filePath(baseName + QStringLiteral(".html")));
    QCOMPARE(fakes.launcher.opened.last().path, fakes.launcher.opened.first().path);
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
    // A classic command line parsed back would read the backslash as a
    // separator and ask the editor for another file.
    QTest::newRow("backslash in directory") << "dr\\x" << true << QByteArray("b");
    QTest::newRow("quote and blank in directory")
        << "cabinet \"Dupont\" l'an" << false << QByteArray();
    QTest::newRow("non-ASCII letters in directory")
        << "Gynécologie Çà Ümit ولادة" << true << QByteArray("c");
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
    QCOMPARE(fakes.launcher.opened.size(), 1);
    QVERIFY(fakes.launcher.opened.first().kind == FakeLauncher::Kind::TextFile);
    QCOMPARE(fakes.launcher.opened.first().path, directory + QStringLiteral("/tavelor.txt"));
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
    QCOMPARE(fakes.launcher.opened.size(), 1);
    QCOMPARE(fakes.launcher.opened.first().path,
             fakes.program.userData + QStringLiteral("/tavelor.txt"));
}

void TestCommands::notesReportsAStampThatCouldNotBeWritten() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    FakeServices fakes;
    fakes.program.directory = unwritableDirectory(temp, QStringLiteral("bin"));
    fakes.program.userData = unwritableDirectory(temp, QStringLiteral("data"));

    NotesCommand(fakes.services);

    QCOMPARE(fakes.launcher.opened.size(), 0);
    QCOMPARE(fakes.boxes.shown.size(), 1);
    const auto &box = fakes.boxes.shown.first();
    QCOMPARE(box.style, 16);
    QVERIFY(box.text.startsWith(QStringLiteral("La date et l'heure n'ont pas pu être ajoutées")));
    QVERIFY(box.text.contains(
        QDir::toNativeSeparators(temp.filePath(QStringLiteral("blocker/data/tavelor.txt")))));
}

void TestCommands::notesSaysWhereTheStampIsWhenNoEditorStarts() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    FakeServices fakes;
    fakes.program.directory = temp.path();
    fakes.launcher.starts = false;

    NotesCommand(fakes.services);

    const QString journal = temp.filePath(QStringLiteral("tavelor.txt"));
    QCOMPARE(readAll(journal), QByteArray("\n01/03/2024 14:07:09\n"));
    QCOMPARE(fakes.boxes.shown.size(), 1);
    const auto &box = fakes.boxes.shown.first();
    QCOMPARE(box.style, 64);
    QCOMPARE(box.title, QStringLiteral("Notes"));
    QVERIFY(box.text.startsWith(QStringLiteral("Aucun éditeur de texte n'a pu être ouvert.")));
    QVERIFY(box.text.contains(QDir::toNativeSeparators(journal)));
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
                                           QLatin1String(Version)));
    QVERIFY(boxes.shown[0].text.contains(QStringLiteral("formule de Wisser")));
}

void TestCommands::quitConfirmation_data() {
    QTest::addColumn<BoxAnswer>("answer");
    QTest::addColumn<int>("ends");
    QTest::newRow("OK ends the program") << BoxAnswer::Ok << 1;
    QTest::newRow("Cancel changes nothing") << BoxAnswer::Cancel << 0;
}

void TestCommands::quitConfirmation() {
    QFETCH(BoxAnswer, answer);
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

void TestCommands::saveNeverReplacesAFileNotConfirmed_data() {
    QTest::addColumn<QString>("typed");    // what the dialog returns, confirmed
    QTest::addColumn<QString>("existing"); // a file already there, or none
    QTest::addColumn<BoxAnswer>("answer"); // to "replace it?", if asked
    QTest::addColumn<QString>("written");  // the file written, or none
    QTest::addColumn<int>("questions");    // asked "replace it?"
    QTest::addColumn<int>("dialogs");      // times the dialog was shown
    // A name with a dot of its own: the ending is added, and the file it then
    // names was never shown to the user.
    QTest::newRow("dupont.marie over dupont.marie.pdf, No")
        << "dupont.marie"
        << "dupont.marie.pdf" << BoxAnswer::No << "" << 1 << 2;
    QTest::newRow("dupont.marie over dupont.marie.pdf, Yes")
        << "dupont.marie"
        << "dupont.marie.pdf" << BoxAnswer::Yes << "dupont.marie.pdf" << 1 << 1;
    QTest::newRow("dupont over dupont.pdf, No") << "dupont"
                                                << "dupont.pdf" << BoxAnswer::No << "" << 1 << 2;
    QTest::newRow("dupont.marie, nothing there")
        << "dupont.marie"
        << "" << BoxAnswer::No << "dupont.marie.pdf" << 0 << 1;
    // The dialog itself asked about the very path it returns.
    QTest::newRow("dupont.pdf over dupont.pdf")
        << "dupont.pdf"
        << "dupont.pdf" << BoxAnswer::No << "dupont.pdf" << 0 << 1;
    QTest::newRow("DUPONT.PDF keeps its ending") << "DUPONT.PDF"
                                                 << "" << BoxAnswer::No << "DUPONT.PDF" << 0 << 1;
}

void TestCommands::saveNeverReplacesAFileNotConfirmed() {
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(BoxAnswer, answer);
    QFETCH(QString, written);
    QFETCH(int, questions);
    QFETCH(int, dialogs);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    if (!existing.isEmpty())
        writeFile(temp.filePath(existing), "ancienne fiche");
    FakeServices fakes;
    fakes.fileDialogs.folder = temp.path();
    // The user's name first; asked again, the user cancels.
    fakes.fileDialogs.answers = {temp.filePath(typed), QString()};
    fakes.boxes.answer = answer;
    QStringList writes;
    const SaveRequest request{QStringLiteral("Exporter"),
                              QStringLiteral("fiche.pdf"),
                              QStringLiteral("PDF (*.pdf)"),
                              QStringLiteral("pdf"),
                              QStringLiteral("La fiche n'a pas pu être enregistrée"),
                              QStringLiteral("Fiche de datation"),
                              [&writes](const QString &path) -> std::optional<QString> {
                                  writes << path;
                                  QFile file(path);
                                  if (!file.open(QIODevice::WriteOnly))
                                      return QStringLiteral("non");
                                  file.write("nouvelle fiche");
                                  return std::nullopt;
                              }};
    const std::optional<QString> saved = SaveAs(fakes.fileDialogs, fakes.boxes, request);
    QCOMPARE(fakes.boxes.shown.size(), questions);
    if (questions) {
        QCOMPARE(fakes.boxes.shown[0].text,
                 QStringLiteral("Le fichier « %1 » existe déjà.\r\nVoulez-vous le remplacer ?")
                     .arg(existing));
        QCOMPARE(fakes.boxes.shown[0].style, 4 + 32);
    }
    QCOMPARE(fakes.fileDialogs.asked.size(), dialogs);
    QCOMPARE(saved.value_or(QString()), written.isEmpty() ? QString() : temp.filePath(written));
    QCOMPARE(writes, written.isEmpty() ? QStringList() : QStringList{temp.filePath(written)});
    if (!existing.isEmpty())
        QCOMPARE(readAll(temp.filePath(existing)),
                 QByteArray(written == existing ? "nouvelle fiche" : "ancienne fiche"));
    // Asked again, the dialog proposes the name it would have written.
    if (dialogs > 1)
        QCOMPARE(fakes.fileDialogs.asked[1].suggestedPath, temp.filePath(existing));
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
