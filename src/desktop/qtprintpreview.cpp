#include "qtprintpreview.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace tavelor {

namespace {

// What the print service answered the last job sent from this thread (the
// toolkit hands the job to CUPS and does not look at the answer).
PrintOutcome::Failure lastCupsFailure() {
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return PrintOutcome::Failure::None;
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return PrintOutcome::Failure::Refused;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_TIMEOUT:
        return PrintOutcome::Failure::Unreachable;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return PrintOutcome::Failure::Missing;
    default:
        break;
    }
    return PrintOutcome::Failure::Other;
}

} // namespace

QPageSize QtPrintPreview::PaperOf(const QPrinterInfo &queue) {
    const QPageSize paper = queue.isNull() ? QPageSize() : queue.defaultPageSize();
    return paper.isValid() ? paper : QPageSize(QPageSize::A4);
}

void QtPrintPreview::Prepare(QPrinter &printer, const QString &documentName,
                             const QPageSize &paper) {
    printer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("Tavelor"));
}

PrintOutcome QtPrintPreview::showPreview(const QString &title, const QString &documentName,
                                         const std::function<void(QPagedPaintDevice &)> &paint) {
    PrintOutcome outcome;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        outcome.result = PrintOutcome::Result::NoPrinter;
        return outcome;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The preview lays out on the paper the job will use.
    Prepare(printer, documentName, PaperOf(QPrinterInfo(printer)));
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("sheetPreview"));
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    if (dialog.exec() != QDialog::Accepted)
        return outcome;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        outcome.result = PrintOutcome::Result::PrintedToFile;
        outcome.file = printer.outputFileName();
        return outcome;
    }
    outcome.printer = printer.printerName();
    outcome.failure = lastCupsFailure();
    if (outcome.failure == PrintOutcome::Failure::None &&
        (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted))
        outcome.failure = PrintOutcome::Failure::Other;
    outcome.result = outcome.failure == PrintOutcome::Failure::None ? PrintOutcome::Result::Sent
                                                                    : PrintOutcome::Result::Failed;
    return outcome;
}

} // namespace tavelor
