#include "sheetexports.h"

#include "commands/saveas.h"
#include "output/calendarfile.h"
#include "output/sheetpage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>

#include <algorithm>

namespace tavelor {

SheetExports::SheetExports(Services &services)
    : m_services(services)
    , m_drawnKey(DrawPregnancyKey()) {}

void SheetExports::newDating() {
    m_drawnKey = DrawPregnancyKey();
}

std::optional<QString> SheetExports::print(const SheetDocument &document) {
    const PrintOutcome outcome = m_services.printPreview.showPreview(
        QStringLiteral("Aperçu avant impression — Fiche de datation"), SheetHeading(),
        [document](QPagedPaintDevice &device) { PaintSheetOn(device, document); });
    using Result = PrintOutcome::Result;
    using Failure = PrintOutcome::Failure;
    switch (outcome.result) {
    case Result::Closed:
        return std::nullopt;
    case Result::NoPrinter: {
        const QString text = QStringLiteral("Aucune imprimante n'est installée : utilisez "
                                            "« Exporter en PDF… »");
        m_services.messageBoxes.Show(text, BoxStyle::OkOnly | BoxStyle::Information,
                                     QStringLiteral("Imprimer"));
        return text;
    }
    case Result::Unavailable: {
        const QString text = QStringLiteral("L'impression n'est pas disponible (installation "
                                            "incomplète) : utilisez « Exporter en PDF… »");
        m_services.messageBoxes.Show(text, BoxStyle::OkOnly | BoxStyle::Stop,
                                     QStringLiteral("Imprimer"));
        return text;
    }
    case Result::Sent:
        return QStringLiteral("Fiche envoyée à l'imprimante ") + outcome.printer;
    case Result::PrintedToFile:
        return QStringLiteral("Fiche imprimée dans le fichier ") +
               QDir::toNativeSeparators(outcome.file);
    case Result::Failed:
        break;
    }
    QString cause;
    switch (outcome.failure) {
    case Failure::Refused:
        cause = QStringLiteral("elle refuse les travaux d'impression");
        break;
    case Failure::Unreachable:
        cause = QStringLiteral("le service d'impression ne répond pas");
        break;
    case Failure::Missing:
        cause = QStringLiteral("elle n'existe plus");
        break;
    case Failure::None:
    case Failure::Other:
        cause = QStringLiteral("le travail a échoué");
        break;
    }
    const QString text = QStringLiteral("Impression impossible sur l'imprimante %1 : %2")
                             .arg(outcome.printer, cause);
    m_services.messageBoxes.Show(text, BoxStyle::OkOnly | BoxStyle::Stop,
                                 QStringLiteral("Imprimer"));
    return text;
}

namespace {

// The sentence the sheet shows once a file is written: done, then its path.
std::optional<QString> savedAs(const std::optional<QString> &path, const QString &done) {
    if (!path)
        return std::nullopt;
    return done + QDir::toNativeSeparators(*path);
}

} // namespace

std::optional<QString> SheetExports::exportPdf(const SheetDocument &document) {
    return savedAs(SaveAs(m_services.fileDialogs, m_services.messageBoxes,
                          {QStringLiteral("Exporter la fiche en PDF"), SuggestedPdfName(document),
                           QStringLiteral("Documents PDF (*.pdf)"), QStringLiteral("pdf"),
                           QStringLiteral("La fiche n'a pas pu être enregistrée"),
                           QStringLiteral("Exporter en PDF"),
                           [&document](const QString &to) {
                               return WriteSheetPdf(document, to);
                           }}),
                   QStringLiteral("Fiche enregistrée : "));
}

std::optional<QString> SheetExports::exportCalendar(const SheetDocument &document) {
    const CalendarExport calendar = CalendarExportOf(
        document, QDateTime(m_services.clock.Today(), m_services.clock.CurrentTime()), m_drawnKey);
    const std::optional<QString> path =
        SaveAs(m_services.fileDialogs, m_services.messageBoxes,
               {QStringLiteral("Exporter le calendrier"), SuggestedIcsName(document),
                QStringLiteral("Calendriers (*.ics)"), QStringLiteral("ics"),
                QStringLiteral("Le calendrier n'a pas pu être enregistré"),
                QStringLiteral("Exporter le calendrier"), [&calendar](const QString &to) {
                    return WriteCalendarIcs(calendar, to);
                }});
    return savedAs(path, QStringLiteral("Calendrier enregistré : "));
}

QString SheetExports::copy(const SheetDocument &document) {
    auto *copied = new QMimeData;
    copied->setText(SheetPlainText(document));
    copied->setHtml(SheetHtml(document));
    QApplication::clipboard()->setMimeData(copied);
    return QStringLiteral("Fiche copiée dans le presse-papiers");
}

} // namespace tavelor
