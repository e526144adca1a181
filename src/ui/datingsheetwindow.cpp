#include "datingsheetwindow.h"

#include "classicfont.h"
#include "core/conversions.h"
#include "core/recalculation.h"
#include "datefield.h"
#include "datesgrid.h"
#include "lccchartwidget.h"
#include "named.h"
#include "output/calendarfile.h"
#include "output/sheetpage.h"
#include "tavelor/version.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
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

QLabel *colouredLabel(const char *name, const QColor &colour) {
    auto *label = named(new QLabel, name);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel *messageLabel(const char *name, const QColor &colour) {
    QLabel *label = colouredLabel(name, colour);
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy) {
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// A date field with the sentence that refuses it on its right.
QLayout *withError(QWidget *field, QLabel *error) {
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(error, 1);
    return row;
}

QTableWidget *readOnlyTable(const char *name, const QStringList &columns, int rows) {
    auto *table = named(new QTableWidget(rows, int(columns.size())), name);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One line of text a row, set once: measuring every row at every refresh
    // would only find the same height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            table->setItem(row, column, cell);
        }
    }
    return table;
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

    // Two columns: what is entered above, what follows from it below; the
    // calendar on a tab of its own; laid out to fit a 1366 x 768 laptop screen.
    auto *datingPage = named(new QWidget, "sheetDatingPage");
    auto *grid = new QGridLayout(datingPage);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(buildScanInputs(), 0, 0);
    auto *otherDates = new QVBoxLayout;
    otherDates->addWidget(buildLastPeriodInputs());
    otherDates->addWidget(buildAssistedInputs());
    grid->addLayout(otherDates, 0, 1);
    grid->addWidget(buildScanResults(), 1, 0);
    grid->addWidget(buildDecision(), 1, 1);
    buildTables();
    grid->addWidget(sheetTable, 2, 0, Qt::AlignHCenter | Qt::AlignTop);
    auto *tables = new QVBoxLayout;
    tables->addWidget(sheetCandidates);
    tables->addWidget(sheetFormulas);
    tables->addStretch();
    grid->addLayout(tables, 2, 1);
    buildMessages();
    sheetTabs = named(new QTabWidget, "sheetTabs");
    sheetTabs->addTab(datingPage, QStringLiteral("Datation"));
    sheetTabs->addTab(buildCalendarPage(), QStringLiteral("Calendrier de la grossesse"));
    sheetChart = named(new LccChartWidget, "sheetChart");
    sheetChart->setAccessibleName(QStringLiteral("Courbe de la LCC selon l'âge gestationnel"));
    sheetTabs->addTab(sheetChart, QStringLiteral("Courbe"));
    connect(sheetTabs, &QTabWidget::currentChanged, this, &DatingSheetWindow::fillCalendar);

    auto *layout = new QVBoxLayout(this);
    // The window is always exactly as large as what it holds: a message that
    // appears makes room for itself and never slides over the tables.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(buildIdentity());
    layout->addWidget(sheetTabs);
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
    connect(sheetIcs, &QPushButton::clicked, this, &DatingSheetWindow::ExportCalendar);
    for (DateField *field : {sheetScanDate, sheetDdr, sheetArtDate})
        connect(field, &DateField::edited, this, &DatingSheetWindow::refresh);
    for (QSpinBox *box : {sheetLcc, sheetLcc2, sheetCycle, sheetChildren})
        connect(box, &QSpinBox::valueChanged, this, &DatingSheetWindow::refresh);
    for (QCheckBox *box : {sheetTwins, sheetDdrKnown, sheetDdrReliable})
        connect(box, &QCheckBox::toggled, this, [this] {
            enableDependentInputs();
            refresh();
        });
    connect(sheetArt, &QComboBox::currentIndexChanged, this, [this] {
        enableDependentInputs();
        refresh();
    });
    connect(sheetReference, &QComboBox::currentIndexChanged, this,
            &DatingSheetWindow::referenceChosen);

    // The stored preference, read once; garbage or nothing gives Wisser.
    const DatingFormula::Id reference =
        m_services.preferences.referenceFormula().value_or(DatingFormula::Id::Wisser);
    {
        const QSignalBlocker quiet(sheetReference);
        sheetReference->setCurrentIndex(int(FormulaIndex(reference)));
    }
    startNewDating(LccMinimum);
}

QGroupBox *DatingSheetWindow::buildScanInputs() {
    sheetScanDate = named(new DateField, "sheetScanDate");
    sheetScanDateError = colouredLabel("sheetScanDateError", WarningColour);
    sheetLcc = named(new QSpinBox, "sheetLcc");
    sheetLcc->setRange(LccMinimum, LccMaximum);
    sheetTwins = named(new QCheckBox(QStringLiteral("Grossesse &gémellaire")), "sheetTwins");
    sheetLcc2 = named(new QSpinBox, "sheetLcc2");
    sheetLcc2->setRange(LccMinimum, LccMaximum);
    sheetDiscordance = readOnlyBox("sheetDiscordance");
    sheetReference = named(new QComboBox, "sheetReference");
    for (const DatingFormula &formula : DatingFormulas())
        sheetReference->addItem(formula.name);

    auto *box = named(new QGroupBox(QStringLiteral("Échographie")), "sheetScanGroup");
    auto *form = new QFormLayout(box);
    form->addRow(buddyLabel(QStringLiteral("&Date de l'échographie"), sheetScanDate),
                 withError(sheetScanDate, sheetScanDateError));
    form->addRow(buddyLabel(QStringLiteral("&LCC (mm)"), sheetLcc), sheetLcc);
    form->addRow(sheetTwins);
    auto *twins = new QHBoxLayout;
    twins->addWidget(sheetLcc2);
    twins->addWidget(buddyLabel(QStringLiteral("Discordance"), sheetDiscordance));
    twins->addWidget(sheetDiscordance);
    form->addRow(buddyLabel(QStringLiteral("LCC du &2e embryon (mm)"), sheetLcc2), twins);
    form->addRow(buddyLabel(QStringLiteral("F&ormule de référence"), sheetReference),
                 sheetReference);
    return box;
}

QGroupBox *DatingSheetWindow::buildLastPeriodInputs() {
    sheetDdrKnown = named(new QCheckBox(QStringLiteral("DDR co&nnue")), "sheetDdrKnown");
    sheetDdr = named(new DateField, "sheetDdr");
    sheetDdrError = colouredLabel("sheetDdrError", WarningColour);
    sheetCycle = named(new QSpinBox, "sheetCycle");
    sheetCycle->setRange(ShortestCycleDays, LongestCycleDays);
    sheetDdrReliable = named(new QCheckBox(QStringLiteral("DDR fia&ble")), "sheetDdrReliable");

    auto *box = named(new QGroupBox(QStringLiteral("Dernières règles")), "sheetDdrGroup");
    auto *form = new QFormLayout(box);
    form->addRow(sheetDdrKnown);
    form->addRow(buddyLabel(QStringLiteral("Date des dernières &règles"), sheetDdr),
                 withError(sheetDdr, sheetDdrError));
    auto *cycle = new QHBoxLayout;
    cycle->addWidget(sheetCycle);
    cycle->addWidget(sheetDdrReliable);
    form->addRow(buddyLabel(QStringLiteral("Durée du c&ycle (jours)"), sheetCycle), cycle);
    return box;
}

QGroupBox *DatingSheetWindow::buildAssistedInputs() {
    sheetArt = named(new QComboBox, "sheetArt");
    for (const AssistedConception kind : AssistedConceptions)
        sheetArt->addItem(AssistedConceptionText(kind));
    sheetArtDate = named(new DateField, "sheetArtDate");
    sheetArtDateError = colouredLabel("sheetArtDateError", WarningColour);

    auto *box = named(new QGroupBox(QStringLiteral("Conception assistée")), "sheetArtGroup");
    auto *form = new QFormLayout(box);
    form->addRow(buddyLabel(QStringLiteral("Conception a&ssistée"), sheetArt), sheetArt);
    form->addRow(buddyLabel(QStringLiteral("Da&te"), sheetArtDate),
                 withError(sheetArtDate, sheetArtDateError));
    return box;
}

QLayout *DatingSheetWindow::buildIdentity() {
    // Typed for the exported page only: the program never stores them.
    sheetPatient = named(new QLineEdit, "sheetPatient");
    sheetPatient->setMaxLength(PatientMaximumLength);
    sheetPractice = named(new QLineEdit, "sheetPractice");
    sheetPractice->setMaxLength(PracticeMaximumLength);
    auto *row = new QHBoxLayout;
    row->addWidget(buddyLabel(QStringLiteral("&Patiente"), sheetPatient));
    row->addWidget(sheetPatient, 2);
    row->addWidget(buddyLabel(QStringLiteral("Pr&aticien / cabinet"), sheetPractice));
    row->addWidget(sheetPractice, 3);
    for (QLineEdit *field : {sheetPatient, sheetPractice})
        connect(field, &QLineEdit::textEdited, this, [this] { setStatus(QString()); });
    return row;
}

QWidget *DatingSheetWindow::buildCalendarPage() {
    sheetChildren = named(new QSpinBox, "sheetChildren");
    sheetChildren->setRange(0, MostChildrenInHome);
    const QList<QStringList> rows = CalendarRows(DatingSheet(), false);
    sheetCalendar = readOnlyTable("sheetCalendar", rows.first(), 19);
    sheetCalendar->verticalHeader()->hide();

    auto *page = named(new QWidget, "sheetCalendarPage");
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *children = new QHBoxLayout;
    children->addWidget(buddyLabel(QStringLiteral("Enfants déjà à c&harge"), sheetChildren));
    children->addWidget(sheetChildren);
    children->addWidget(new QLabel(QStringLiteral("* selon la situation de la patiente")), 1);
    layout->addLayout(children);
    layout->addWidget(sheetCalendar);
    layout->addStretch();
    return page;
}

QGroupBox *DatingSheetWindow::buildScanResults() {
    sheetAgeAtScan = readOnlyBox("sheetAgeAtScan");
    sheetConception = readOnlyBox("sheetConception");
    sheetCentile = named(new QLabel, "sheetCentile");
    sheetCentile->setTextFormat(Qt::PlainText);
    auto *box = named(new QGroupBox(QStringLiteral("Datation échographique")), "sheetScanResults");
    auto *form = new QFormLayout(box);
    form->addRow(buddyLabel(QStringLiteral("Âge à l'échographie"), sheetAgeAtScan), sheetAgeAtScan);
    form->addRow(buddyLabel(QStringLiteral("Date estimée de conception"), sheetConception),
                 sheetConception);
    form->addRow(sheetCentile);
    return box;
}

QGroupBox *DatingSheetWindow::buildDecision() {
    sheetRetained = readOnlyBox("sheetRetained");
    sheetRetainedSource = readOnlyBox("sheetRetainedSource");
    sheetTerm = readOnlyBox("sheetTerm");
    sheetAgeToday = readOnlyBox("sheetAgeToday");
    sheetRetainedReason = named(new QLabel, "sheetRetainedReason");
    sheetRetainedReason->setWordWrap(true);
    sheetRetainedReason->setTextFormat(Qt::PlainText);

    auto *box = named(new QGroupBox(QStringLiteral("Datation retenue")), "sheetDecision");
    auto *form = new QFormLayout(box);
    form->addRow(buddyLabel(QStringLiteral("Début de grossesse"), sheetRetained), sheetRetained);
    form->addRow(buddyLabel(QStringLiteral("Source"), sheetRetainedSource), sheetRetainedSource);
    form->addRow(sheetRetainedReason);
    form->addRow(buddyLabel(QStringLiteral("Terme prévu"), sheetTerm), sheetTerm);
    form->addRow(buddyLabel(QStringLiteral("Âge aujourd'hui"), sheetAgeToday), sheetAgeToday);
    return box;
}

void DatingSheetWindow::buildTables() {
    sheetTable = named(new DatesGrid(TableRowCount, TableColumnCount), "sheetTable");
    sheetTable->place(m_units, 0, 0, 5475, 2595);
    sheetTable->fitColumns(m_units);
    sheetTable->setFixedSize(sheetTable->size());

    // Rows and titles come from the page's own tables, so screen, paper and
    // clipboard say the same words.
    const QList<QStringList> candidates = CandidateRows(DatingSheet());
    sheetCandidates = readOnlyTable("sheetCandidates", candidates.first(), 3);
    sheetCandidates->verticalHeader()->hide();

    const QList<QStringList> rows = FormulaRows(std::nullopt);
    sheetFormulas = readOnlyTable("sheetFormulas", rows.first().mid(1), int(rows.size()) - 1);
    QStringList names;
    for (qsizetype r = 1; r < rows.size(); ++r)
        names << rows[r].first();
    sheetFormulas->setVerticalHeaderLabels(names);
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
    sheetIcs = named(new QPushButton(QStringLiteral("E&xporter le calendrier…")), "sheetIcs");
    sheetClose = named(new QPushButton(QStringLiteral("&Fermer")), "sheetClose");
    auto *buttons = named(new QHBoxLayout, "sheetButtons");
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy, sheetIcs})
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
    // The messages and refusals have no name of their own: a screen reader reads
    // what they say.
    const Description descriptions[] = {
        {sheetLcc, "LCC en millimètres à l'échographie"},
        {sheetTwins, "Grossesse gémellaire"},
        {sheetLcc2, "LCC du 2e embryon (mm)"},
        {sheetDiscordance, "Discordance de LCC"},
        {sheetReference, "Formule de référence"},
        {sheetDdrKnown, "DDR connue"},
        {sheetCycle, "Durée du cycle (jours)"},
        {sheetDdrReliable, "DDR fiable"},
        {sheetArt, "Conception assistée"},
        {sheetAgeAtScan, "Âge gestationnel à l'échographie"},
        {sheetConception, "Date estimée de conception"},
        {sheetRetained, "Début de grossesse retenu"},
        {sheetRetainedSource, "Source de la datation retenue"},
        {sheetTerm, "Terme prévu"},
        {sheetAgeToday, "Âge gestationnel aujourd'hui"},
        {sheetCandidates, "Datations possibles"},
        {sheetTable, "Dates de la grossesse"},
        {sheetFormulas, "Comparaison des formules"},
        {sheetPrint, "Imprimer la fiche"},
        {sheetPdf, "Exporter la fiche en PDF"},
        {sheetCopy, "Copier la fiche"},
        {sheetIcs, "Exporter le calendrier de la grossesse"},
        {sheetPatient, "Patiente"},
        {sheetPractice, "Praticien / cabinet"},
        {sheetChildren, "Enfants déjà à charge"},
        {sheetCalendar, "Calendrier de la grossesse"},
        {sheetClose, "Fermer la fiche"},
    };
    for (const Description &d : descriptions)
        d.widget->setAccessibleName(QString::fromUtf8(d.name));
    sheetScanDate->setAccessibleName(QStringLiteral("Date de l'échographie"));
    sheetDdr->setAccessibleName(QStringLiteral("Date des dernières règles"));
    sheetArtDate->setAccessibleName(QStringLiteral("Date de la conception assistée"));
}

void DatingSheetWindow::startNewDating(int lcc) {
    {
        const QSignalBlocker quiet[] = {
            QSignalBlocker(sheetScanDate), QSignalBlocker(sheetLcc),
            QSignalBlocker(sheetTwins),    QSignalBlocker(sheetLcc2),
            QSignalBlocker(sheetDdrKnown), QSignalBlocker(sheetDdr),
            QSignalBlocker(sheetCycle),    QSignalBlocker(sheetDdrReliable),
            QSignalBlocker(sheetArt),      QSignalBlocker(sheetArtDate),
            QSignalBlocker(sheetChildren)};
        sheetScanDate->setDate(m_services.clock.Today());
        sheetLcc->setValue(lcc);
        sheetTwins->setChecked(false);
        sheetLcc2->setValue(lcc);
        sheetDdrKnown->setChecked(false);
        sheetDdr->setDate(QDate());
        sheetCycle->setValue(UsualCycleDays);
        sheetDdrReliable->setChecked(true);
        sheetArt->setCurrentIndex(0);
        sheetArtDate->setDate(QDate());
        sheetChildren->setValue(0);
        sheetPatient->clear();
        sheetPractice->clear();
    }
    sheetTabs->setCurrentIndex(0);
    enableDependentInputs();
    setStatus(QString());
    refresh();
}

void DatingSheetWindow::enableDependentInputs() {
    sheetLcc2->setEnabled(sheetTwins->isChecked());
    sheetDiscordance->setEnabled(sheetTwins->isChecked());
    for (QWidget *input : {static_cast<QWidget *>(sheetDdr), static_cast<QWidget *>(sheetCycle),
                           static_cast<QWidget *>(sheetDdrReliable)})
        input->setEnabled(sheetDdrKnown->isChecked());
    sheetArtDate->setEnabled(sheetArt->currentIndex() > 0);
}

void DatingSheetWindow::referenceChosen() {
    // Stored only when the user chooses: an unreadable file stays as it was.
    m_services.preferences.setReferenceFormula(
        DatingFormulas()[std::size_t(sheetReference->currentIndex())].id);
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

std::optional<DatingInputs> DatingSheetWindow::readInputs(QDate today) {
    DatingInputs inputs;
    inputs.today = today;
    inputs.lcc = sheetLcc->value();
    if (sheetTwins->isChecked())
        inputs.secondLcc = sheetLcc2->value();
    inputs.reference = DatingFormulas()[std::size_t(sheetReference->currentIndex())].id;
    inputs.cycleDays = sheetCycle->value();
    inputs.lastPeriodReliable = sheetDdrReliable->isChecked();
    inputs.assisted = AssistedConceptions[sheetArt->currentIndex()];
    inputs.childrenInHome = sheetChildren->value();

    // A date not yet whole says so beside its field; a whole one is judged below.
    bool whole = true;
    const auto read = [&whole](const DateField *field, QLabel *error) {
        const TypedDate typed = field->typed();
        error->setText(TypedDateProblemText(typed.state));
        whole = whole && typed.state == TypedDate::State::Date;
        return typed.date;
    };
    inputs.scanDate = read(sheetScanDate, sheetScanDateError);
    sheetDdrError->clear();
    if (sheetDdrKnown->isChecked())
        inputs.lastPeriod = read(sheetDdr, sheetDdrError);
    sheetArtDateError->clear();
    if (inputs.assisted != AssistedConception::None)
        inputs.assistedDate = read(sheetArtDate, sheetArtDateError);
    if (!whole)
        return std::nullopt;
    return inputs;
}

void DatingSheetWindow::refresh() {
    // Today may have moved since the last change; read once, so the calendars'
    // reach, the sheet and any refusal all count from the same day.
    const QDate today = m_services.clock.Today();
    for (DateField *field : {sheetScanDate, sheetDdr, sheetArtDate})
        field->setCalendarRange(EarliestScanDate(today), today);
    sheetStatus->clear(); // any new input makes it stale; fitted with the others below

    const std::optional<DatingInputs> inputs = readInputs(today);
    bool refused = !inputs;
    if (inputs) {
        using Field = DatingSheetError::Field;
        for (const DatingSheetError &problem : InputProblems(*inputs)) {
            refused = true;
            QLabel *error = problem.field() == Field::LastPeriod     ? sheetDdrError
                            : problem.field() == Field::AssistedDate ? sheetArtDateError
                                                                     : sheetScanDateError;
            if (error->text().isEmpty())
                error->setText(RefusalText(problem.kind(), problem.field()));
        }
    }
    if (refused)
        showRefusal();
    else
        showSheet(ComputeDatingSheet(*inputs));
    fitMessages();
}

void DatingSheetWindow::showSheet(const DatingSheet &sheet) {
    const FormulaReading &reference = sheet.reference();
    sheetAgeAtScan->setText(reference.ageAtScanText);
    sheetConception->setText(reference.conceptionText);
    sheetDiscordance->setText(sheet.discordancePercent ? DiscordanceText(*sheet.discordancePercent)
                                                       : QString());
    sheetRetained->setText(sheet.retained() ? LongDateText(sheet.decision.ddg) : QString());
    sheetRetainedSource->setText(sheet.retained() ? SourceText(*sheet.decision.source) : QString());
    sheetRetainedReason->setText(sheet.decision.reason);
    sheetTerm->setText(sheet.retained() ? LongDateText(sheet.term) : QString());
    sheetAgeToday->setText(sheet.ageTodayText);
    sheetTable->showTable(sheet.table);
    // Without a retained dating there is nothing to hand over.
    if (sheet.retained())
        m_sheet = sheet;
    else
        m_sheet.reset();
    showFormulaRows(sheet);
    showCandidates(sheet);
    showCalendar();
    sheetChart->showSheet(sheet);
    QStringList centiles;
    // Each sentence on two lines, so the column keeps its width.
    for (const DatingSheet::ChartPoint &point : sheet.chartPoints)
        centiles << QString(point.sentence).replace(QStringLiteral(", "), QStringLiteral(",\n"));
    sheetCentile->setText(centiles.join(u'\n'));
    sheetNotice->setText(sheet.notice);
    sheetWarnings->setText(sheet.warnings.join(u'\n'));
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy, sheetIcs})
        button->setEnabled(sheet.retained());
}

void DatingSheetWindow::showRefusal() {
    // Never a date the user did not enter: every result goes blank, and nothing
    // leaves the sheet until the field is mended.
    m_sheet.reset();
    for (QLineEdit *box : {sheetAgeAtScan, sheetConception, sheetDiscordance, sheetRetained,
                           sheetRetainedSource, sheetTerm, sheetAgeToday})
        box->clear();
    sheetRetainedReason->clear();
    sheetTable->showTable(EmptyDatesTable());
    showFormulaRows(std::nullopt);
    showCandidates(std::nullopt);
    showCalendar();
    sheetChart->showSheet(std::nullopt);
    sheetCentile->clear();
    sheetNotice->setText(QString());
    sheetWarnings->setText(QString());
    for (QPushButton *button : {sheetPrint, sheetPdf, sheetCopy, sheetIcs})
        button->setEnabled(false);
}

void DatingSheetWindow::showFormulaRows(const std::optional<DatingSheet> &sheet) {
    // The first column of the rows is the table's own row titles.
    fillTable(sheetFormulas, FormulaRows(sheet), 1);
}

void DatingSheetWindow::showCandidates(const std::optional<DatingSheet> &sheet) {
    fillTable(sheetCandidates, sheet ? CandidateRows(*sheet) : QList<QStringList>{}, 0);
}

void DatingSheetWindow::showCalendar() {
    // Filled when its tab is shown: the dating's refresh stays light.
    m_calendarStale = true;
    if (sheetTabs->currentIndex() == CalendarTab)
        fillCalendar();
}

void DatingSheetWindow::fillCalendar() {
    if (!m_calendarStale)
        return;
    m_calendarStale = false;
    // Without a retained dating there is no calendar: the sheet held then has none.
    fillTable(sheetCalendar, m_sheet ? CalendarRows(*m_sheet, false) : QList<QStringList>{}, 0);
}

void DatingSheetWindow::fillTable(QTableWidget *table, const QList<QStringList> &rows,
                                  int firstColumn) {
    // rows: the title row, then one per table row; cells past them are blanked.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->item(row, column)->setText(rows.value(row + 1).value(column + firstColumn));
    fitTable(table);
}

void DatingSheetWindow::fitTable(QTableWidget *table) {
    // The table shows whole: every column as wide as its widest text, the window
    // growing to hold it rather than scrolling or clipping.
    table->resizeColumnsToContents();
    const int frame = 2 * table->frameWidth();
    int width =
        frame +
        (table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->sizeHint().width());
    for (int column = 0; column < table->columnCount(); ++column)
        width += table->columnWidth(column);
    int height = frame + table->horizontalHeader()->sizeHint().height();
    for (int row = 0; row < table->rowCount(); ++row)
        height += table->rowHeight(row);
    table->setMinimumSize(width, height);
    table->setMaximumHeight(height);
}

void DatingSheetWindow::fitMessages() {
    // A wrapped text's height depends on its width, which a layout only learns
    // afterwards: each message gets the tables' width and the height its lines
    // need there, so the window makes room before it is shown.
    const int width = std::max(sheetTable->width() + sheetFormulas->minimumWidth(),
                               sheetTable->width() + sheetCandidates->minimumWidth());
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
    return SheetDocument{*m_sheet, QLatin1String(Version),
                         CleanField(sheetPatient->text(), PatientMaximumLength),
                         CleanField(sheetPractice->text(), PracticeMaximumLength)};
}

void DatingSheetWindow::Print() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    m_services.printPreview.showPreview(
        QStringLiteral("Aperçu avant impression — Fiche de datation"),
        [document](QPagedPaintDevice &device) { PaintSheetOn(device, *document); });
}

void DatingSheetWindow::saveAs(const SaveRequest &request) {
    FileDialogService &dialogs = m_services.fileDialogs;
    QString proposed = QDir(dialogs.defaultSaveFolder()).filePath(request.name);
    // A failed save says why, then asks again where to save, until the file is
    // written or the user gives up.
    for (;;) {
        const QString chosen =
            dialogs.askSaveFileName(request.title, proposed, request.filter, request.suffix);
        if (chosen.isEmpty())
            return;
        const QString path = withSuffix(chosen, request.suffix);
        const std::optional<QString> failure = request.write(path);
        if (!failure) {
            setStatus(request.done + QDir::toNativeSeparators(path));
            return;
        }
        m_services.messageBoxes.Show(
            request.failed +
                QStringLiteral(" dans\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), *failure),
            BoxStyle::OkOnly | BoxStyle::Stop, request.boxTitle);
        proposed = path;
    }
}

void DatingSheetWindow::ExportPdf() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    saveAs({QStringLiteral("Exporter la fiche en PDF"), SuggestedPdfName(*document),
            QStringLiteral("Documents PDF (*.pdf)"), QStringLiteral("pdf"),
            QStringLiteral("Fiche enregistrée : "),
            QStringLiteral("La fiche n'a pas pu être enregistrée"),
            QStringLiteral("Exporter en PDF"), [&document](const QString &path) {
                return WriteSheetPdf(*document, path);
            }});
}

void DatingSheetWindow::ExportCalendar() {
    const std::optional<SheetDocument> document = refreshedDocument();
    if (!document)
        return;
    const DatingSheet &sheet = document->sheet;
    saveAs({QStringLiteral("Exporter le calendrier"), SuggestedIcsName(*document),
            QStringLiteral("Calendriers (*.ics)"), QStringLiteral("ics"),
            QStringLiteral("Calendrier enregistré : "),
            QStringLiteral("Le calendrier n'a pas pu être enregistré"),
            QStringLiteral("Exporter le calendrier"), [&sheet](const QString &path) {
                return WriteCalendarIcs(sheet.calendar, sheet.decision.ddg, sheet.today, path);
            }});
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
