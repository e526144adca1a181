#include "printwindow.h"

#include "twips.h"

#include <QEventLoop>
#include <QTextEdit>

namespace tavelor {

Form2::Form2()
    : m_box(new QTextEdit(this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    const Twips units = Twips::ForPrimaryScreen();
    resize(units.px(9690), units.px(7470));
    m_box->setObjectName(QStringLiteral("RichTextBox1"));
    // Placed once; it does not follow the window when the window is resized.
    m_box->setGeometry(units.rect(120, 120, 9315, 7155));
}

PrintWindow::~PrintWindow() {
    delete m_form.data();
}

Form2 &PrintWindow::form() {
    if (!m_form)
        m_form = new Form2;
    return *m_form;
}

void PrintWindow::ShowModal() {
    Form2 &window = form();
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

void PrintWindow::PrintCommand() {
    ShowModal();
    QTextEdit *box = form().RichTextBox1();
    box->setPlainText(QStringLiteral("DATES"));
    box->setPlainText(box->toPlainText() + QStringLiteral("Conception"));
}

} // namespace tavelor
