#include "qtprintpreview.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavelor {

void QtPrintPreview::Prepare(QPrinter &printer, const QString &documentName) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("Tavelor"));
}

void QtPrintPreview::showPreview(const QString &title, const QString &documentName,
                                 const std::function<void(QPagedPaintDevice &)> &paint) {
    QPrinter printer(QPrinter::HighResolution);
    Prepare(printer, documentName);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("sheetPreview"));
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    dialog.exec();
}

} // namespace tavelor
