#include "qtmessagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavelor {

BoxAnswer QtMessageBox::show(const QString &text, BoxStyles style, const QString &title) {
    QMessageBox box(QApplication::activeWindow());
    Prepare(box, text, style, title);
    box.exec();
    if (style.testFlag(BoxStyle::YesNo))
        return box.clickedButton() == box.button(QMessageBox::Yes) ? BoxAnswer::Yes : BoxAnswer::No;
    return box.clickedButton() == box.button(QMessageBox::Ok) ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

void QtMessageBox::Prepare(QMessageBox &box, const QString &text, BoxStyles style,
                           const QString &title) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(title);
    // Plain text: a typed number must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    if (style.testFlag(BoxStyle::Stop))
        box.setIcon(QMessageBox::Critical);
    else if (style.testFlag(BoxStyle::Question))
        box.setIcon(QMessageBox::Question);
    else if (style.testFlag(BoxStyle::Information))
        box.setIcon(QMessageBox::Information);
    else
        box.setIcon(QMessageBox::NoIcon);

    // The buttons' texts come from Qt's translations ("Annuler", "Oui" in French).
    if (style.testFlag(BoxStyle::YesNo)) {
        box.addButton(QMessageBox::Yes);
        // No is the default: Enter or Escape keeps what the question is about.
        QPushButton *no = box.addButton(QMessageBox::No);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        return;
    }
    const bool withCancel = style.testFlag(BoxStyle::OkCancel);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    QPushButton *cancel = withCancel ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
}

} // namespace tavelor
