#include "datingsheetwindow.h"

#include "classicfont.h"
#include "core/conversions.h"
#include "core/recalculation.h"
#include "datefield.h"
#include "datesgrid.h"
#include "named.h"
#include "output/sheetpage.h"
#include "tavelor/version.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>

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

const QColor WarningColour(0x80, 0, 0);

QLineEdit *readOnlyBox(const char *name) {
    auto *box = named(new QLineEdit, name);
    box->setReadOnly(true);
    box->setFont(ClassicFont(8.25, true));
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QLabel *messageLabel(const char *name, const QColor &colour) {
    auto *label = named(new QLabel, name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->hide();
    return label;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy) {
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// ".pdf" added to a name that has no such ending.
QString withSuffix(const QString &path, const QString &suffix) {
    const QString ending = u'.' + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

} // namespace

DatingSheetWindow::DatingSheetWindow(Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_units(Twips::ForPrimaryScreen()) {
    setObjectName(QStringLiteral("DatingSheet"));
    setWindowTitle(QStringLiteral("Fiche de datation"));
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *form = new QFormLayout;
    buildInputs(form);
    buildResults(form);
    buildTables();
    buildMessages();
    auto *layout = new QVBoxLayout(this);
    // The window is always exactly as large as what it holds: a message that
    // appears makes room for itself and never slides over the tables.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(sheetTable, 0, Qt::AlignHCenter);
    layout->addWidget(sheetFormulas);
    for (QLabel *message : {sheetNotice, sheetWarnings, sheetStatus})
        layout->addWidget(message);
    layout->addLayout(buildButtons());
    describeForScreenReaders();

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(sheetClose, &QPushButton::clicked, this, &QWidget::close);
    connect(sheetPrint, &QPushButton::clicked, this, &DatingSheetWindow::Print);
    connect(sheetPdf, &QPushButton::clicked, this, &DatingSheetWindow::ExportPdf);
    connect(sheetCopy, &QPushButton::clicked, this, &DatingSheetWindow::Copy);
    connect(sheetScanDate, &DateField::edited, this, &DatingSheetWindow::refresh);
    connect(sheetLcc, &QSpinBox::valueChanged, this, &DatingSheetWindow::refresh);

    startNewDating(LccMinimum);
}

void DatingSheetWindow::buildInputs(QFormLayout *form) {
    sheetScanDate = named(new DateField, "sheetScanDate");
    sheetScanDateError = named(new QLabel, "sheetScanDateError");
    QPalette palette = sheetScanDateError->palette();
    palette.setColor(QPalette::WindowText, WarningColour);
    sheetScanDateError->setPalette(palette);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(sheetScanDate);
    dateRow->addWidget(sheetScanDateError, 1);

    sheetLcc = named(new QSpinBox, "sheetLcc");
    sheetLcc->setRange(LccMinimum, LccMaximum);

    form->addRow(buddyLabel(QStringLiteral("&Date de l'échographie"), sheetScanDate), dateRow);
    form->addRow(buddyLabel(QStringLiteral("&LCC (mm)"), sheetLcc), sheetLcc);
}

void DatingSheetWindow::buildResults(QFormLayout *form) {
    sheetAgeAtScan = readOnlyBox("sheetAgeAtScan");
    sheetConception = readOnlyBox("sheetConception");
    sheetAgeToday = readOnlyBox("sheetAgeToday");
    form->addRow(buddyLabel(QStringLiteral("Âge à l'échographie"), sheetAgeAtScan), sheetAgeAtScan);
    form->addRow(buddyLabel(QStringLiteral("Date estimée de conception"), sheetConception),
                 sheetConception);
    form->addRow(buddyLabel(QStringLiteral("Âge aujourd'hui"), sheetAgeToday), sheetAgeToday);
}

void DatingSheetWindow::buildTables() {
    sheetTable = named(new DatesGrid(TableRowCount, TableColumnCount), "sheetTable");
    sheetTable->place(m_units, 0, 0, 5475, 2595);
    sheetTable->fitColumns(m_units);
    sheetTable->setFixedSize(sheetTable->size());

    // Rows and titles come from the page's own table, so screen, paper and
    // clipboard say the same words.
    const QList<QStringList> rows = FormulaRows(std::nullopt);
    const int columns = int(rows.first().size()) - 1;
    sheetFormulas = named(new QTableWidget(int(rows.size()) - 1, columns), "sheetFormulas");
    sheetFormulas->setHorizontalHeaderLabels(rows.first().mid(1));
    QStringList names;
    for (qsizetype r = 1; r < rows.size(); ++r)
        names << rows[r].first();
    sheetFormulas->setVerticalHeaderLabels(names);
    sheetFormulas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheetFormulas->setSelectionMode(QAbstractItemView::NoSelection);
    sheetFormulas->setWordWrap(false);
    sheetFormulas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheetFormulas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < sheetFormulas->rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            sheetFormulas->setItem(row, column, cell);
        }
    }
}

void DatingSheetWindow::buildMessages() {
    sheetNotice = messageLabel("sheetNotice", WarningColour);
    sheetWarnings = messageLabel("sheetWarnings", WarningColour);
    sheetStatus = messageLabel("sheetStatus", palette().color(QPalette::WindowText));
}

QLayout *DatingSheetWindow::buildButtons() {
    sheetPrint = named(new QPushButton(QStringLiteral("&Imprimer…")), "sheetPrint");
    sheetPdf = named(new QPushButton(QStringLiteral("&Exporter en PDF…")), "sheetPdf");
    sheetCopy = named(new QPushButton(QStringLiteral("&Copier")), "sheetCopy");
    sheetClose = named(new QPushButton(QStringLiteral("&Fermer")), "sheetClose");
    auto *buttons = named(new QHBoxLayout, "sheetButtons");
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(sheetClose);
    return buttons;
}

void DatingSheetWindow::describeForScreenReaders() {
    struct Description {
        QWidget *widget;
        const char *name;
    };
    const Description descriptions[] = {
        {sheetLcc, "LCC en millimètres à l'échographie"},
        {sheetAgeAtScan, "Âge gestationnel à l'échographie"},
        {sheetConception, "Date estimée de conception"},
        {sheetAgeToday, "Âge gestationnel aujourd'hui"},
        {sheetTable, "Dates de la grossesse"},
        {sheetFormulas, "Comparaison des formules"},
        {sheetPrint, "Imprimer la fiche"},
        {sheetPdf, "Exporter la fiche en PDF"},
        {sheetCopy, "Copier la fiche"},
        {sheetClose, "Fermer la fiche"},
    };
    // The messages have no name of their own: a screen reader reads what they say.
    for (const Description &d : descriptions)
        d.widget->setAccessibleName(QString::fromUtf8(d.name));
    sheetScanDate->setAccessibleName(QStringLiteral("Date de l'échographie"));
}

void DatingSheetWindow::startNewDating(int lcc) {
    {
        const QSignalBlocker quietDate(sheetScanDate);
        const QSignalBlocker quietLcc(sheetLcc);
        sheetScanDate->setDate(m_services.clock.Today());
        sheetLcc->setValue(lcc);
    }
    setStatus(QString());
    refresh();
}

void DatingSheetWindow::RefreshForNewDay() {
    refresh();
}

void DatingSheetWindow::openWith(int lcc) {
    if (!isVisible())
        startNewDating(lcc);
    show();
    raise();
    activateWindow();
}

void DatingSheetWindow::refresh() {
    // Today may have moved since the last change; read once, so the calendar's
    // reach, the sheet and any refusal all count from the same day.
    const QDate today = m_services.clock.Today();
    sheetScanDate->setCalendarRange(EarliestScanDate(today), today);
    setStatus(QString());

    const TypedDate typed = sheetScanDate->typed();
    QString refusal = TypedDateProblemText(typed.state);
    if (refusal.isEmpty()) {
        if (const auto problem = ScanDateProblem(typed.date, today))
            refusal = RefusalText(*problem);
    }
    sheetScanDateError->setText(refusal);
    if (refusal.isEmpty())
        showSheet(ComputeDatingSheet(sheetLcc->value(), typed.date, today));
    else
        showRefusal();
    fitMessages();
}

void DatingSheetWindow::showSheet(const DatingSheet &sheet) {
    m_sheet = sheet;
    const FormulaReading &wisser = sheet.wisser();
    sheetAgeAtScan->setText(wisser.ageAtScanText);
    sheetConception->setText(wisser.conceptionText);
    sheetAgeToday->setText(wisser.ageTodayText);
    sheetTable->showTable(sheet.table);
    showFormulaRows(sheet);
    sheetNotice->setText(sheet.notice);
    sheetWarnings->setText(sheet.warnings.join(u'\n'));
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy})
        button->setEnabled(true);
}

void DatingSheetWindow::showRefusal() {
    // Never a date the user did not enter: every result goes blank, and nothing
    // leaves the sheet until the field is mended.
    m_sheet.reset();
    for (QLineEdit *box : {sheetAgeAtScan, sheetConception, sheetAgeToday})
        box->clear();
    sheetTable->showTable(EmptyDatesTable());
    showFormulaRows(std::nullopt);
    sheetNotice->setText(QString());
    sheetWarnings->setText(QString());
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy})
        button->setEnabled(false);
}

void DatingSheetWindow::showFormulaRows(const std::optional<DatingSheet> &sheet) {
    const QList<QStringList> rows = FormulaRows(sheet);
    for (int row = 0; row < sheetFormulas->rowCount(); ++row)
        for (int column = 0; column < sheetFormulas->columnCount(); ++column)
            sheetFormulas->item(row, column)->setText(rows[row + 1].value(column + 1));
    fitFormulasTable();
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

void DatingSheetWindow::fitMessages() {
    // A wrapped text's height depends on its width, which a layout only learns
    // afterwards: each message gets the tables' width and the height its lines
    // need there, so the window makes room before it is shown.
    const int width = std::max(sheetTable->width(), sheetFormulas->minimumWidth());
    for (QLabel *message : {sheetNotice, sheetWarnings, sheetStatus}) {
        message->setFixedWidth(width);
        message->setMinimumHeight(message->text().isEmpty() ? 0 : message->heightForWidth(width));
        message->setVisible(!message->text().isEmpty());
    }
}

void DatingSheetWindow::setStatus(const QString &text) {
    sheetStatus->setText(text);
    fitMessages();
}

std::optional<SheetDocument> DatingSheetWindow::refreshedDocument() {
    refresh();
    if (!m_sheet)
        return std::nullopt;
    return SheetDocument{*m_sheet, QLatin1String(Version)};
}

void DatingSheetWindow::Print() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    m_services.printPreview.showPreview(
        QStringLiteral("Aperçu avant impression — Fiche de datation"),
        [document](QPagedPaintDevice &device) { PaintSheetOn(device, *document); });
}

void DatingSheetWindow::ExportPdf() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    FileDialogService &dialogs = m_services.fileDialogs;
    QString proposed = QDir(dialogs.defaultSaveFolder()).filePath(SuggestedPdfName(*document));
    // A failed save says why, then asks again where to save, until the sheet is
    // written or the user gives up.
    for (;;) {
        const QString chosen =
            dialogs.askSaveFileName(QStringLiteral("Exporter la fiche en PDF"), proposed,
                                    QStringLiteral("Documents PDF (*.pdf)"), QStringLiteral("pdf"));
        if (chosen.isEmpty())
            return;
        const QString path = withSuffix(chosen, QStringLiteral("pdf"));
        const std::optional<QString> failure = WriteSheetPdf(*document, path);
        if (!failure) {
            setStatus(QStringLiteral("Fiche enregistrée : ") + QDir::toNativeSeparators(path));
            return;
        }
        m_services.messageBoxes.Show(QStringLiteral("La fiche n'a pas pu être enregistrée dans\r\n"
                                                    "%1\r\n%2")
                                         .arg(QDir::toNativeSeparators(path), *failure),
                                     BoxStyle::OkOnly | BoxStyle::Stop,
                                     QStringLiteral("Exporter en PDF"));
        proposed = path;
    }
}

void DatingSheetWindow::Copy() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    auto *copied = new QMimeData;
    copied->setText(SheetPlainText(*document));
    copied->setHtml(SheetHtml(*document));
    QApplication::clipboard()->setMimeData(copied);
    setStatus(QStringLiteral("Fiche copiée dans le presse-papiers"));
}

} // namespace tavelor
