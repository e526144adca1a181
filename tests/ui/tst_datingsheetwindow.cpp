#include "core/conversions.h"
#include "core/datingsheet.h"
#include "core/recalculation.h"
#include "output/sheettext.h"
#include "support/windowfixture.h"
#include "tavelor/version.h"
#include "ui/captionframe.h"
#include "ui/datesgrid.h"
#include "ui/datingsheetwindow.h"
#include "ui/lccentrybox.h"
#include "ui/panelstatusbar.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace tavelor;
using namespace tavelor::testing;

namespace {

// Everything the main window shows, to prove the sheet never writes into it.
QStringList mainOutputs(const WindowFixture &fx) {
    QStringList texts{fx.ddg()->text(),
                      fx.age()->text(),
                      fx.bar()->text(),
                      fx.frame()->caption(),
                      fx.entry()->text(),
                      QString::number(fx.scroll()->value()),
                      QString::number(fx.window.lcc()),
                      fx.window.ddg().toString(Qt::ISODate)};
    for (int r = 0; r < TableRowCount; ++r)
        for (int c = 0; c < TableColumnCount; ++c)
            texts << fx.grid()->text(r, c);
    return texts;
}

} // namespace

class TestDatingSheetWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheMainWindowsLengthAndToday();
    void keyboardChangesUpdateEverything();
    void formulasOutsideTheirDomain();
    void survivesClosingAndReopening();
    void aNewDayMovesTheAgeToday();
    void aScanThatFallsOutOfReachIsNotMoved();
    void everyControlHasAFrenchAccessibleName();
    void noTextIsClipped();
    void printShowsThePageInThePreview();
    void exportWritesThePdfWhereTheUserSays();
    void exportFailureIsReportedInFrench();
    void copyPutsTextAndHtmlOnTheClipboard();

private:
    DatingSheetWindow *openSheet();
    template <typename T> T *sheetChild(const char *name) {
        return m_fx->window.datingSheet()->findChild<T *>(QLatin1String(name));
    }

    std::unique_ptr<WindowFixture> m_fx;
};

void TestDatingSheetWindow::init() {
    m_fx = std::make_unique<WindowFixture>();
    m_fx->fakes.clock.today = QDate(2024, 3, 15);
    QVERIFY(m_fx->showAndActivate());
}

void TestDatingSheetWindow::cleanup() {
    TAVELOR_VERIFY_NO_UNEXPECTED_MODALS(m_fx->modals);
    m_fx.reset();
}

DatingSheetWindow *TestDatingSheetWindow::openSheet() {
    m_fx->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_fx->window))
        return nullptr;
    QTest::keyClick(&m_fx->window, Qt::Key_D, Qt::ControlModifier);
    DatingSheetWindow *sheet = m_fx->window.datingSheet();
    return sheet && QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
}

void TestDatingSheetWindow::opensWithTheMainWindowsLengthAndToday() {
    QVERIFY(!m_fx->window.datingSheet()); // nothing built before it is asked for
    QAction *item = m_fx->action("mnuFICHE");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Fiche de &datation…"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    m_fx->window.PresetTwelveWeeks();
    const QStringList before = mainOutputs(*m_fx);
    DatingSheetWindow *sheet = openSheet();
    QVERIFY(sheet && sheet->isVisible());
    QVERIFY(!sheet->isModal());
    QCOMPARE(sheet->objectName(), QStringLiteral("DatingSheet"));
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Fiche de datation"));
    QVERIFY(!sheet->testAttribute(Qt::WA_QuitOnClose));

    auto *date = sheetChild<QDateEdit>("sheetScanDate");
    QCOMPARE(date->date(), QDate(2024, 3, 15));
    QCOMPARE(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(date->calendarPopup());
    QCOMPARE(date->minimumDate(), QDate(2024, 3, 15).addDays(-300));
    QCOMPARE(date->maximumDate(), QDate(2024, 3, 15));
    QCOMPARE(sheetChild<QSpinBox>("sheetLcc")->value(), 55);

    // Scanned today, the sheet says what the main window says.
    QCOMPARE(sheetChild<QLineEdit>("sheetConception")->text(), m_fx->ddg()->text());
    QCOMPARE(sheetChild<QLineEdit>("sheetAgeAtScan")->text(), m_fx->age()->text());
    QCOMPARE(sheetChild<QLineEdit>("sheetAgeToday")->text(), m_fx->age()->text());
    auto *table = sheetChild<DatesGrid>("sheetTable");
    for (int r = 0; r < TableRowCount; ++r)
        for (int c = 0; c < TableColumnCount; ++c)
            QCOMPARE(table->text(r, c), m_fx->grid()->text(r, c));
    QCOMPARE(table->font(), m_fx->grid()->font());
    QCOMPARE(sheetChild<QLabel>("sheetNotice")->text(), QString());
    QCOMPARE(mainOutputs(*m_fx), before);
}

void TestDatingSheetWindow::keyboardChangesUpdateEverything() {
    m_fx->scroll()->setValue(52);
    const QStringList before = mainOutputs(*m_fx);
    DatingSheetWindow *sheet = openSheet();
    QVERIFY(sheet);
    auto *date = sheetChild<QDateEdit>("sheetScanDate");
    auto *lcc = sheetChild<QSpinBox>("sheetLcc");
    auto *conception = sheetChild<QLineEdit>("sheetConception");
    auto *ageToday = sheetChild<QLineEdit>("sheetAgeToday");
    auto *formulas = sheetChild<QTableWidget>("sheetFormulas");
    auto *notice = sheetChild<QLabel>("sheetNotice");

    // The scan was three days ago: the day section steps down with the arrow key.
    date->setFocus();
    date->setCurrentSection(QDateTimeEdit::DaySection);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(date, Qt::Key_Down);
    QCOMPARE(date->date(), QDate(2024, 3, 12));
    DatingSheet expected = ComputeDatingSheet(52, QDate(2024, 3, 12), QDate(2024, 3, 15));
    QCOMPARE(conception->text(), expected.wisser().conceptionText);
    QCOMPARE(ageToday->text(), AgeText(expected.wisser().daysAtScan + 3));
    QCOMPARE(sheetChild<DatesGrid>("sheetTable")->text(1, 2),
             ShortDateText(expected.wisser().conception));

    // A typed date: 12 January.
    date->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(date, QStringLiteral("12"));
    date->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(date, QStringLiteral("01"));
    QCOMPARE(date->date(), QDate(2024, 1, 12));
    expected = ComputeDatingSheet(52, QDate(2024, 1, 12), QDate(2024, 3, 15));
    QCOMPARE(conception->text(), expected.wisser().conceptionText);
    QCOMPARE(ageToday->text(), expected.wisser().ageTodayText);

    // A length typed into the LCC field: 84 mm, where the formulas drift apart.
    lcc->setFocus();
    lcc->selectAll();
    QTest::keyClicks(lcc, QStringLiteral("84"));
    QCOMPARE(lcc->value(), 84);
    expected = ComputeDatingSheet(84, QDate(2024, 1, 12), QDate(2024, 3, 15));
    QCOMPARE(conception->text(), expected.wisser().conceptionText);
    QCOMPARE(formulas->item(1, 0)->text(), expected.readings[1].ageAtScanText);
    QCOMPARE(formulas->item(2, 1)->text(), ShortDateText(expected.readings[2].conception));
    QCOMPARE(formulas->item(2, 2)->text(), QStringLiteral("+6 j"));
    QCOMPARE(formulas->verticalHeaderItem(1)->text(), QStringLiteral("Robinson (1975, BMUS 2009)"));
    QCOMPARE(formulas->horizontalHeaderItem(2)->text(), QStringLiteral("Écart"));
    QCOMPARE(notice->text(), expected.notice);
    QVERIFY(!notice->text().isEmpty());

    QCOMPARE(mainOutputs(*m_fx), before);
}

void TestDatingSheetWindow::formulasOutsideTheirDomain() {
    m_fx->scroll()->setValue(9);
    QVERIFY(openSheet());
    auto *formulas = sheetChild<QTableWidget>("sheetFormulas");
    QCOMPARE(formulas->item(1, 0)->text(), QStringLiteral("hors domaine (10–84 mm)"));
    QCOMPARE(formulas->item(1, 1)->text(), QString());
    QCOMPARE(formulas->item(2, 0)->text(), QStringLiteral("hors domaine (15–95 mm)"));
    QCOMPARE(formulas->item(0, 3)->text(), QStringLiteral("1–100 mm"));
    QVERIFY(!formulas->item(0, 0)->text().startsWith(QStringLiteral("hors")));
    QCOMPARE(sheetChild<QLabel>("sheetNotice")->text(), QString());
}

void TestDatingSheetWindow::survivesClosingAndReopening() {
    DatingSheetWindow *sheet = openSheet();
    QVERIFY(sheet);
    QTest::keyClick(sheetChild<QSpinBox>("sheetLcc"), Qt::Key_Escape);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(m_fx->fakes.program.endCount, 0);
    QCOMPARE(m_fx->fakes.boxes.shown.size(), 0); // Escape did not reach the main window

    m_fx->scroll()->setValue(70);
    QCOMPARE(openSheet(), sheet); // one instance, raised again
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheetChild<QSpinBox>("sheetLcc")->value(), 70);
    QTest::mouseClick(sheetChild<QPushButton>("sheetClose"), Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(m_fx->fakes.program.endCount, 0);
    QVERIFY(m_fx->window.isVisible());
}

void TestDatingSheetWindow::aNewDayMovesTheAgeToday() {
    m_fx->scroll()->setValue(52);
    QVERIFY(openSheet());
    auto *date = sheetChild<QDateEdit>("sheetScanDate");
    date->setDate(QDate(2024, 3, 10));

    m_fx->fakes.clock.today = QDate(2024, 3, 16);
    m_fx->status()->refreshDate();
    const DatingSheet expected = ComputeDatingSheet(52, QDate(2024, 3, 10), QDate(2024, 3, 16));
    QCOMPARE(sheetChild<QLineEdit>("sheetAgeToday")->text(), expected.wisser().ageTodayText);
    QCOMPARE(sheetChild<QLineEdit>("sheetConception")->text(), expected.wisser().conceptionText);
    QCOMPARE(date->maximumDate(), QDate(2024, 3, 16));
    QCOMPARE(date->date(), QDate(2024, 3, 10)); // the scan itself does not move
    // The main window recounts its own dates from the new day, as without a sheet.
    QCOMPARE(m_fx->window.ddg(), ComputeResults(52, QDate(2024, 3, 16)).ddg);
}

void TestDatingSheetWindow::aScanThatFallsOutOfReachIsNotMoved() {
    QVERIFY(openSheet());
    auto *date = sheetChild<QDateEdit>("sheetScanDate");
    const QDate oldest = QDate(2024, 3, 15).addDays(-300);
    date->setDate(oldest);
    QVERIFY(!sheetChild<QLineEdit>("sheetConception")->text().isEmpty());

    m_fx->fakes.clock.today = QDate(2024, 3, 16); // now 301 days after the scan
    m_fx->status()->refreshDate();
    QCOMPARE(date->date(), oldest);
    QCOMPARE(sheetChild<QLineEdit>("sheetConception")->text(), QString());
    QCOMPARE(sheetChild<QLineEdit>("sheetAgeToday")->text(), QString());
    QCOMPARE(sheetChild<DatesGrid>("sheetTable")->text(1, 2), QString());
    QVERIFY(!m_fx->window.datingSheet()->sheet().has_value());
    QVERIFY(sheetChild<QLabel>("sheetNotice")
                ->text()
                .startsWith(QStringLiteral("La date de l'échographie doit se situer entre le ")));
    // Nothing leaves the sheet while it is refused.
    QApplication::clipboard()->clear();
    QTest::mouseClick(sheetChild<QPushButton>("sheetCopy"), Qt::LeftButton);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(!copied || !copied->hasText());
    QTest::mouseClick(sheetChild<QPushButton>("sheetPdf"), Qt::LeftButton);
    QCOMPARE(m_fx->fakes.fileDialogs.asked.size(), 0);

    // A date within reach computes again, and the reach tightens.
    date->setDate(QDate(2024, 3, 1));
    QVERIFY(!sheetChild<QLineEdit>("sheetConception")->text().isEmpty());
    QCOMPARE(date->minimumDate(), QDate(2024, 3, 16).addDays(-300));
}

void TestDatingSheetWindow::noTextIsClipped() {
    QVERIFY(openSheet());
    auto *date = sheetChild<QDateEdit>("sheetScanDate");
    auto *lcc = sheetChild<QSpinBox>("sheetLcc");
    auto *formulas = sheetChild<QTableWidget>("sheetFormulas");
    QStringList clipped;
    const auto fits = [&clipped](const QWidget *widget, const QString &text, int room) {
        if (QFontMetrics(widget->font()).horizontalAdvance(text) > room)
            clipped << widget->objectName() + QStringLiteral(": ") + text;
    };
    // The longest weekday and month names fall in these months.
    for (const QDate &scan : {QDate(2024, 3, 15), QDate(2023, 9, 20), QDate(2024, 2, 14)}) {
        date->setDate(scan);
        for (int value = LccMinimum; value <= LccMaximum; ++value) {
            lcc->setValue(value);
            QApplication::processEvents(); // the window grows to what it holds
            for (const char *name : {"sheetAgeAtScan", "sheetConception", "sheetAgeToday"}) {
                auto *box = sheetChild<QLineEdit>(name);
                fits(box, box->text(), box->width() - 8);
            }
            for (int r = 0; r < formulas->rowCount(); ++r)
                for (int c = 0; c < formulas->columnCount(); ++c)
                    fits(formulas, formulas->item(r, c)->text(), formulas->columnWidth(c) - 4);
            QVERIFY(formulas->width() >= formulas->minimumWidth());
        }
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void TestDatingSheetWindow::everyControlHasAFrenchAccessibleName() {
    QVERIFY(openSheet());
    for (const char *name :
         {"sheetScanDate", "sheetLcc", "sheetAgeAtScan", "sheetConception", "sheetAgeToday",
          "sheetTable", "sheetFormulas", "sheetNotice", "sheetClose"}) {
        QWidget *widget = sheetChild<QWidget>(name);
        QVERIFY2(widget, name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), name);
    }
}

void TestDatingSheetWindow::printShowsThePageInThePreview() {
    m_fx->scroll()->setValue(84);
    QVERIFY(openSheet());
    auto *print = sheetChild<QPushButton>("sheetPrint");
    QCOMPARE(print->text(), QStringLiteral("Imprimer…"));
    QTest::mouseClick(print, Qt::LeftButton);
    FakePrintPreview &preview = m_fx->fakes.printPreview;
    QCOMPARE(preview.titles.size(), 1);
    QVERIFY(preview.lastPaint);

    // What the preview would show is the page the PDF export writes.
    QBuffer printed;
    QVERIFY(printed.open(QIODevice::WriteOnly));
    {
        QPdfWriter device(&printed);
        preview.lastPaint(device);
    }
    QVERIFY(printed.data().startsWith("%PDF"));
    QVERIFY(printed.data().size() > 4000);
}

void TestDatingSheetWindow::exportWritesThePdfWhereTheUserSays() {
    QVERIFY(openSheet());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    auto *pdf = sheetChild<QPushButton>("sheetPdf");
    QCOMPARE(pdf->text(), QStringLiteral("Exporter en PDF…"));
    FakeFileDialogs &dialogs = m_fx->fakes.fileDialogs;

    // Cancelled: nothing written, nothing said. With no documents folder the
    // name is proposed in the home folder, else in the documents folder.
    dialogs.answer.clear();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    QTest::mouseClick(pdf, Qt::LeftButton);
    QVERIFY(QDir().mkpath(documents));
    QTest::mouseClick(pdf, Qt::LeftButton);
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[0].suggestedPath,
             QDir::home().filePath(QStringLiteral("fiche-datation-2024-03-15.pdf")));
    QCOMPARE(dialogs.asked[1].suggestedPath,
             QDir(documents).filePath(QStringLiteral("fiche-datation-2024-03-15.pdf")));
    QVERIFY(dialogs.asked[0].filter.contains(QStringLiteral("*.pdf")));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files).size(), 0);
    QVERIFY(QDir(documents).entryList(QDir::Files).isEmpty());

    dialogs.answer = temp.filePath(QStringLiteral("dupont.pdf"));
    QTest::mouseClick(pdf, Qt::LeftButton);
    QVERIFY(QFile(dialogs.answer).size() > 4000);
    QVERIFY(QFile(dialogs.answer).open(QIODevice::ReadOnly));
    QCOMPARE(m_fx->fakes.boxes.shown.size(), 0);
}

void TestDatingSheetWindow::exportFailureIsReportedInFrench() {
    QVERIFY(openSheet());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile blocker(temp.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_fx->fakes.fileDialogs.answer = blocker.fileName() + QStringLiteral("/fiche.pdf");
    QTest::mouseClick(sheetChild<QPushButton>("sheetPdf"), Qt::LeftButton);
    QCOMPARE(m_fx->fakes.boxes.shown.size(), 1);
    const auto &box = m_fx->fakes.boxes.shown.first();
    QCOMPARE(box.style, 16);
    QVERIFY(box.text.startsWith(QStringLiteral("La fiche n'a pas pu être enregistrée")));
    QVERIFY(box.text.contains(QDir::toNativeSeparators(m_fx->fakes.fileDialogs.answer)));
}

void TestDatingSheetWindow::copyPutsTextAndHtmlOnTheClipboard() {
    m_fx->scroll()->setValue(84);
    DatingSheetWindow *sheet = openSheet();
    QVERIFY(sheet);
    QApplication::clipboard()->clear();
    QTest::mouseClick(sheetChild<QPushButton>("sheetCopy"), Qt::LeftButton);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasText() && data->hasHtml());
    const SheetDocument document{*sheet->sheet(), QLatin1String(Version)};
    QCOMPARE(data->text(), SheetPlainText(document));
    QCOMPARE(data->html(), SheetHtml(document));
    QVERIFY(data->text().contains(sheetChild<QLineEdit>("sheetConception")->text()));
}

QTEST_MAIN(TestDatingSheetWindow)
#include "tst_datingsheetwindow.moc"
