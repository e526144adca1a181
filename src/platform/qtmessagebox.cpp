#include "qtmessagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavelor {

int QtMessageBox::Show(const QString &text, int style, const QString &title) {
    QMessageBox box(QApplication::activeWindow());
    Prepare(box, text, style, title);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok) ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

void QtMessageBox::Prepare(QMessageBox &box, const QString &text, int style, const QString &title) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(title);
    // Plain text: a typed number must never be read as markup.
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
    const bool withCancel = (style & 0x0F) == BoxStyle::OkCancel;
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    QPushButton *cancel = withCancel ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
}

} // namespace tavelor
