#include "qtmessagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavelor {

int QtMessageBox::Show(const QString &text, int style, const QString &title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(title);
    // Plain text: a date or a typed number must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    switch (style & 0xF0) {
    case BoxStyle::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxStyle::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case BoxStyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    // The buttons' texts come from Qt's translations ("Annuler" in French).
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if ((style & 0x0F) == BoxStyle::OkCancel)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton((style & 0x0F) == BoxStyle::OkCancel ? box.button(QMessageBox::Cancel)
                                                             : ok);
    box.exec();
    return box.clickedButton() == ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

} // namespace tavelor
