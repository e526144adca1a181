#include "datingsheetwindow.h"

#include "classicfont.h"
#include "core/conversions.h"
#include "core/recalculation.h"
#include "datesgrid.h"
#include "named.h"
#include "output/sheetpage.h"
#include "tavelor/version.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QStandardPaths>

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavelor {

namespace {

QLineEdit *readOnlyBox(const char *name) {
    auto *box = named(new QLineEdit, name);
    box->setReadOnly(true);
    box->setFont(ClassicFont(8.25, true));
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

DatingSheetWindow::DatingSheetWindow(Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_units(Twips::ForPrimaryScreen()) {
    setObjectName(QStringLiteral("DatingSheet"));
    setWindowTitle(QStringLiteral("Fiche de datation"));
    setAttribute(Qt::WA_QuitOnClose, false);
    buildFields();
    describeForScreenReaders();

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(sheetClose, &QPushButton::clicked, this, &QWidget::close);
    connect(sheetPrint, &QPushButton::clicked, this, &DatingSheetWindow::Print);
    connect(sheetPdf, &QPushButton::clicked, this, &DatingSheetWindow::ExportPdf);
    connect(sheetCopy, &QPushButton::clicked, this, &DatingSheetWindow::Copy);
    connect(sheetScanDate, &QDateEdit::dateChanged, this, &DatingSheetWindow::refresh);
    connect(sheetLcc, &QSpinBox::valueChanged, this, &DatingSheetWindow::refresh);

    sheetScanDate->setDate(m_services.clock.Today());
    refresh();
}

void DatingSheetWindow::buildFields() {
    sheetScanDate = named(new QDateEdit, "sheetScanDate");
    sheetScanDate->setCalendarPopup(true);
    sheetScanDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));

    sheetLcc = named(new QSpinBox, "sheetLcc");
    sheetLcc->setRange(LccMinimum, LccMaximum);

    sheetAgeAtScan = readOnlyBox("sheetAgeAtScan");
    sheetConception = readOnlyBox("sheetConception");
    sheetAgeToday = readOnlyBox("sheetAgeToday");

    auto *fields = new QFormLayout;
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    fields->addRow(label(QStringLiteral("Date de l'é&chographie"), sheetScanDate), sheetScanDate);
    fields->addRow(label(QStringLiteral("&LCC (mm)"), sheetLcc), sheetLcc);
    fields->addRow(label(QStringLiteral("Âge à l'échographie"), sheetAgeAtScan), sheetAgeAtScan);
    fields->addRow(label(QStringLiteral("Date estimée de conception"), sheetConception),
                   sheetConception);
    fields->addRow(label(QStringLiteral("Âge aujourd'hui"), sheetAgeToday), sheetAgeToday);

    sheetTable = named(new DatesGrid(TableRowCount, TableColumnCount), "sheetTable");
    sheetTable->place(m_units, 0, 0, 5475, 2595);
    sheetTable->fitColumns(m_units);
    sheetTable->setFixedSize(sheetTable->size());

    const auto &formulas = DatingFormulas();
    sheetFormulas = named(new QTableWidget(int(formulas.size()), 4), "sheetFormulas");
    sheetFormulas->setHorizontalHeaderLabels({QStringLiteral("Âge à l'échographie"),
                                              QStringLiteral("Conception"), QStringLiteral("Écart"),
                                              QStringLiteral("Domaine")});
    QStringList names;
    for (const DatingFormula &formula : formulas)
        names << formula.name;
    sheetFormulas->setVerticalHeaderLabels(names);
    sheetFormulas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheetFormulas->setSelectionMode(QAbstractItemView::NoSelection);
    sheetFormulas->setWordWrap(false);
    sheetFormulas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheetFormulas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < sheetFormulas->rowCount(); ++row) {
        for (int column = 0; column < sheetFormulas->columnCount(); ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            sheetFormulas->setItem(row, column, cell);
        }
        sheetFormulas->item(row, 3)->setText(formulas[std::size_t(row)].domainText());
    }

    sheetNotice = named(new QLabel, "sheetNotice");
    sheetNotice->setWordWrap(true);
    QPalette warning = sheetNotice->palette();
    warning.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    sheetNotice->setPalette(warning);

    sheetPrint = named(new QPushButton(QStringLiteral("Imprimer…")), "sheetPrint");
    sheetPdf = named(new QPushButton(QStringLiteral("Exporter en PDF…")), "sheetPdf");
    sheetCopy = named(new QPushButton(QStringLiteral("Copier")), "sheetCopy");
    sheetClose = named(new QPushButton(QStringLiteral("Fermer")), "sheetClose");
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("sheetButtons"));
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(sheetClose);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(fields);
    layout->addWidget(sheetTable, 0, Qt::AlignHCenter);
    layout->addWidget(sheetFormulas);
    layout->addWidget(sheetNotice);
    layout->addLayout(buttons);
}

void DatingSheetWindow::describeForScreenReaders() {
    struct Description {
        QWidget *widget;
        const char *name;
    };
    const Description descriptions[] = {
        {sheetScanDate, "Date de l'échographie"},
        {sheetLcc, "LCC en millimètres à l'échographie"},
        {sheetAgeAtScan, "Âge gestationnel à l'échographie"},
        {sheetConception, "Date estimée de conception"},
        {sheetAgeToday, "Âge gestationnel aujourd'hui"},
        {sheetTable, "Dates de la grossesse"},
        {sheetFormulas, "Comparaison des formules"},
        {sheetNotice, "Avertissement"},
        {sheetPrint, "Imprimer la fiche"},
        {sheetPdf, "Exporter la fiche en PDF"},
        {sheetCopy, "Copier la fiche"},
        {sheetClose, "Fermer la fiche"},
    };
    for (const Description &d : descriptions)
        d.widget->setAccessibleName(QString::fromUtf8(d.name));
}

void DatingSheetWindow::boundScanDate(QDate today) {
    // A scan date chosen before the day turned is kept even when it has just
    // fallen out of reach: the sheet says so instead of moving the scan.
    const QDate earliest = AddDays(today, -ScanDateReachDays);
    const QDate chosen = sheetScanDate->date();
    sheetScanDate->setDateRange(chosen.isValid() ? std::min(earliest, chosen) : earliest, today);
}

void DatingSheetWindow::RefreshForNewDay() {
    refresh();
}

void DatingSheetWindow::openWith(int lcc) {
    {
        const QSignalBlocker quiet(sheetLcc);
        sheetLcc->setValue(lcc);
    }
    refresh();
    show();
    raise();
    activateWindow();
}

void DatingSheetWindow::refresh() {
    // Today may have moved since the last change; read once, so the bounds, the
    // sheet and any refusal all count from the same day.
    const QDate today = m_services.clock.Today();
    {
        const QSignalBlocker quiet(sheetScanDate);
        boundScanDate(today);
    }
    try {
        showSheet(ComputeDatingSheet(sheetLcc->value(), sheetScanDate->date(), today));
    } catch (const DatingSheetError &) {
        showRefusal(QStringLiteral("La date de l'échographie doit se situer entre le %1 et "
                                   "aujourd'hui.")
                        .arg(ShortDateText(AddDays(today, -ScanDateReachDays))));
    }
}

void DatingSheetWindow::showSheet(const DatingSheet &sheet) {
    m_sheet = sheet;
    const FormulaReading &wisser = sheet.wisser();
    sheetAgeAtScan->setText(wisser.ageAtScanText);
    sheetConception->setText(wisser.conceptionText);
    sheetAgeToday->setText(wisser.ageTodayText);

    sheetTable->showTable(sheet.table);

    for (int row = 0; row < sheetFormulas->rowCount(); ++row) {
        const FormulaReading &reading = sheet.readings[std::size_t(row)];
        const QString outside =
            QStringLiteral("hors domaine (") + reading.formula->domainText() + u')';
        sheetFormulas->item(row, 0)->setText(reading.inDomain ? reading.ageAtScanText : outside);
        sheetFormulas->item(row, 1)->setText(reading.inDomain ? ShortDateText(reading.conception)
                                                              : QString());
        sheetFormulas->item(row, 2)->setText(
            reading.inDomain ? DifferenceText(reading.differenceWithWisser) : QString());
    }
    fitFormulasTable();
    sheetNotice->setText(sheet.notice);
}

void DatingSheetWindow::fitFormulasTable() {
    // The table shows whole: every column as wide as its widest text, the window
    // growing to hold it rather than scrolling or clipping.
    sheetFormulas->resizeColumnsToContents();
    sheetFormulas->resizeRowsToContents();
    const int frame = 2 * sheetFormulas->frameWidth();
    int width = frame + sheetFormulas->verticalHeader()->sizeHint().width();
    for (int column = 0; column < sheetFormulas->columnCount(); ++column)
        width += sheetFormulas->columnWidth(column);
    int height = frame + sheetFormulas->horizontalHeader()->sizeHint().height();
    for (int row = 0; row < sheetFormulas->rowCount(); ++row)
        height += sheetFormulas->rowHeight(row);
    sheetFormulas->setMinimumSize(width, height);
    sheetFormulas->setMaximumHeight(height);
}

std::optional<SheetDocument> DatingSheetWindow::currentDocument() {
    refresh();
    if (!m_sheet)
        return std::nullopt;
    return SheetDocument{*m_sheet, QLatin1String(Version)};
}

void DatingSheetWindow::Print() {
    const std::optional<SheetDocument> document = currentDocument();
    if (!document)
        return;
    m_services.printPreview.showPreview(
        QStringLiteral("Aperçu avant impression — Fiche de datation"),
        [document](QPagedPaintDevice &device) { PaintSheetOn(device, *document); });
}

void DatingSheetWindow::ExportPdf() {
    const std::optional<SheetDocument> document = currentDocument();
    if (!document)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists()) // not every account has one
        folder = QDir::homePath();
    const QString path =
        m_services.fileDialogs.askSaveFileName(QStringLiteral("Exporter la fiche en PDF"),
                                               QDir(folder).filePath(SuggestedPdfName(*document)),
                                               QStringLiteral("Documents PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (const std::optional<QString> failure = WriteSheetPdf(*document, path))
        m_services.messageBoxes.Show(QStringLiteral("La fiche n'a pas pu être enregistrée dans\r\n"
                                                    "%1\r\n%2")
                                         .arg(QDir::toNativeSeparators(path), *failure),
                                     BoxStyle::OkOnly | BoxStyle::Stop,
                                     QStringLiteral("Exporter en PDF"));
}

void DatingSheetWindow::Copy() {
    const std::optional<SheetDocument> document = currentDocument();
    if (!document)
        return;
    auto *data = new QMimeData;
    data->setText(SheetPlainText(*document));
    data->setHtml(SheetHtml(*document));
    QApplication::clipboard()->setMimeData(data);
}

void DatingSheetWindow::showRefusal(const QString &why) {
    m_sheet.reset();
    for (QLineEdit *box : {sheetAgeAtScan, sheetConception, sheetAgeToday})
        box->clear();
    sheetTable->showTable(EmptyDatesTable());
    for (int row = 0; row < sheetFormulas->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            sheetFormulas->item(row, column)->setText(QString());
    sheetNotice->setText(why);
}

} // namespace tavelor
