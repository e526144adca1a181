#include "support/modalguard.h"
#include "support/windowfixture.h"
#include "ui/printwindow.h"

#include <QTest>
#include <QTextEdit>

using namespace tavelor;
using namespace tavelor::testing;

class TestPrintWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ConfigureOnce(); }
    void printWindowStates();
};

void TestPrintWindow::printWindowStates() {
    ModalGuard modals;
    PrintWindow print;
    QVERIFY(!print.exists());

    struct Seen {
        QString text;
        bool modal = false;
        QRect boxBefore;
        QRect boxAfterResize;
    };
    // While the window is shown: note what it shows, type, resize, then close it.
    const auto visit = [&modals](Seen &seen) {
        modals.expect(QStringLiteral("Form2"), [&seen](QWidget *window) {
            auto *form = qobject_cast<Form2 *>(window);
            QTextEdit *box = form->RichTextBox1();
            seen.text = box->toPlainText();
            seen.modal = form->isModal();
            seen.boxBefore = box->geometry();
            QTest::keyClicks(box, QStringLiteral("texte tape"));
            form->resize(form->width() + 200, form->height() + 100);
            seen.boxAfterResize = box->geometry();
            form->close();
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
    TAVELOR_VERIFY_NO_UNEXPECTED_MODALS(modals);
}

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
