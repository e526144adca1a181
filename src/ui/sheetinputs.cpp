#include "sheetinputs.h"

#include "core/recalculation.h"
#include "datefield.h"
#include "named.h"
#include "numberbox.h"
#include "sheetwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tavelor {

namespace {

// A refusal that takes no room until it has something to say.
QLabel *quietError(const char *name) {
    QLabel *label = ColouredLabel(name, WarningColour);
    label->hide();
    return label;
}

} // namespace

SheetInputs::SheetInputs(QObject *parent)
    : QObject(parent) {
    buildScan();
    buildLastPeriod();
    buildAssisted();
    buildIdentity();
    buildChildren();
    describeForScreenReaders();

    for (DateField *field : {m_scanDate, m_ddr, m_artDate})
        connect(field, &DateField::edited, this, &SheetInputs::edited);
    for (NumberBox *box : {m_lcc, m_lcc2, m_hc, m_cycle, m_children})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SheetInputs::edited);
    // A pointer resting over a field while the hand reaches for the wheel must
    // not change a measurement or a choice: the wheel scrolls the sheet instead.
    for (QWidget *field : std::initializer_list<QWidget *>{m_lcc, m_lcc2, m_hc, m_cycle, m_children,
                                                           m_chorionicity, m_reference, m_art})
        TakeWheelOnlyWithFocus(field);
    for (QCheckBox *box : {m_twins, m_ddrKnown, m_ddrReliable})
        connect(box, &QCheckBox::toggled, this, [this] {
            enableDependentInputs();
            emit edited();
        });
    connect(m_chorionicity, &QComboBox::currentIndexChanged, this, &SheetInputs::edited);
    connect(m_art, &QComboBox::currentIndexChanged, this, [this] {
        enableDependentInputs();
        emit edited();
    });
    connect(m_reference, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit referenceChosen(DatingFormulas()[std::size_t(index)].id); });
    for (QLineEdit *field : {m_patient, m_practice, m_fileNumber})
        connect(field, &QLineEdit::textEdited, this, &SheetInputs::identityEdited);
    connect(m_birthDate, &DateField::edited, this, &SheetInputs::identityEdited);
    // A new dating changes its controls with their signals blocked: only what the
    // user enters afterwards counts.
    for (auto signal : {&SheetInputs::edited, &SheetInputs::identityEdited})
        connect(this, signal, this, [this] { m_touched = true; });
}

void SheetInputs::buildScan() {
    m_scanDate = named(new DateField, "sheetScanDate");
    m_scanDateError = ColouredLabel("sheetScanDateError", WarningColour);
    m_lcc = named(new NumberBox(1), "sheetLcc");
    m_lcc->setToolTip(QStringLiteral("LCC en mm au dixième (« 62,4 ») ; vide : non mesurée"));
    m_lccError = quietError("sheetLccError");
    m_twins = named(new QCheckBox(QStringLiteral("Grossesse &gémellaire")), "sheetTwins");
    m_chorionicity = named(new QComboBox, "sheetChorionicity");
    for (const Chorionicity chorionicity : Chorionicities)
        m_chorionicity->addItem(ChorionicityText(chorionicity));
    m_chorionicity->setCurrentIndex(int(std::size(Chorionicities)) - 1);
    m_chorionicity->setToolTip(QStringLiteral("Chorionicité des jumeaux : elle fixe la naissance "
                                              "programmée et le rythme des échographies"));
    m_lcc2 = named(new NumberBox(1), "sheetLcc2");
    m_lcc2->setToolTip(QStringLiteral("LCC du 2e embryon en mm ; vide : non mesurée"));
    m_lcc2Error = quietError("sheetLcc2Error");
    m_hc = named(new NumberBox(1), "sheetHc");
    m_hc->setToolTip(QStringLiteral("Périmètre céphalique en mm, pour dater au-delà de %1 mm de "
                                    "LCC ; pour des jumeaux, saisir le plus grand")
                         .arg(FirstTrimesterMaximumLcc));
    m_hcError = quietError("sheetHcError");
    m_discordance = ReadOnlyBox("sheetDiscordance");
    m_reference = named(new QComboBox, "sheetReference");
    for (const DatingFormula &formula : DatingFormulas())
        m_reference->addItem(formula.name);

    m_scanGroup = named(new QGroupBox(QStringLiteral("Échographie")), "sheetScanGroup");
    auto *form = new QFormLayout(m_scanGroup);
    form->addRow(BuddyLabel(QStringLiteral("Date de l'éc&hographie"), m_scanDate),
                 WithError(m_scanDate, m_scanDateError));
    form->addRow(BuddyLabel(QStringLiteral("&LCC (mm)"), m_lcc), WithError(m_lcc, m_lccError));
    m_chorionicityLabel = BuddyLabel(QStringLiteral("Chorionicité des &jumeaux"), m_chorionicity);
    auto *twinsRow = new QHBoxLayout;
    twinsRow->addWidget(m_twins);
    twinsRow->addWidget(m_chorionicityLabel);
    twinsRow->addWidget(m_chorionicity, 1);
    form->addRow(twinsRow);
    auto *twins = new QHBoxLayout;
    twins->addWidget(m_lcc2);
    twins->addWidget(m_lcc2Error);
    twins->addWidget(BuddyLabel(QStringLiteral("Discordance"), m_discordance));
    twins->addWidget(m_discordance);
    form->addRow(BuddyLabel(QStringLiteral("LCC du &2e embryon (mm)"), m_lcc2), twins);
    form->addRow(BuddyLabel(QStringLiteral("Périmètre céphali&que (mm)"), m_hc),
                 WithError(m_hc, m_hcError));
    form->addRow(BuddyLabel(QStringLiteral("For&mule de référence"), m_reference), m_reference);
}

void SheetInputs::buildLastPeriod() {
    m_ddrKnown = named(new QCheckBox(QStringLiteral("DDR co&nnue")), "sheetDdrKnown");
    m_ddr = named(new DateField, "sheetDdr");
    m_ddrError = ColouredLabel("sheetDdrError", WarningColour);
    m_cycle = named(new NumberBox(0), "sheetCycle");
    m_cycleError = quietError("sheetCycleError");
    m_ddrReliable = named(new QCheckBox(QStringLiteral("DDR fia&ble")), "sheetDdrReliable");

    m_lastPeriodGroup = named(new QGroupBox(QStringLiteral("Dernières règles")), "sheetDdrGroup");
    auto *form = new QFormLayout(m_lastPeriodGroup);
    form->addRow(m_ddrKnown);
    form->addRow(BuddyLabel(QStringLiteral("Date des dernières &règles"), m_ddr),
                 WithError(m_ddr, m_ddrError));
    auto *cycle = new QHBoxLayout;
    cycle->addWidget(m_cycle);
    cycle->addWidget(m_cycleError);
    cycle->addWidget(m_ddrReliable);
    form->addRow(BuddyLabel(QStringLiteral("Durée du c&ycle (jours)"), m_cycle), cycle);
}

void SheetInputs::buildAssisted() {
    m_art = named(new QComboBox, "sheetArt");
    for (const AssistedConception kind : AssistedConceptions)
        m_art->addItem(AssistedConceptionText(kind));
    m_artDate = named(new DateField, "sheetArtDate");
    m_artDateError = ColouredLabel("sheetArtDateError", WarningColour);

    m_assistedGroup = named(new QGroupBox(QStringLiteral("Conception assistée")), "sheetArtGroup");
    auto *form = new QFormLayout(m_assistedGroup);
    form->addRow(BuddyLabel(QStringLiteral("Conception a&ssistée"), m_art), m_art);
    form->addRow(BuddyLabel(QStringLiteral("Da&te"), m_artDate),
                 WithError(m_artDate, m_artDateError));
}

void SheetInputs::buildIdentity() {
    // Typed for the exported pages only: the program never stores them.
    m_patient = named(new QLineEdit, "sheetPatient");
    m_patient->setMaxLength(PatientMaximumLength);
    m_birthDate = named(new DateField, "sheetBirthDate");
    m_birthDate->setToolTip(QStringLiteral("Facultative : distingue deux patientes du même nom "
                                           "dans leurs calendriers"));
    m_birthDateError = quietError("sheetBirthDateError");
    m_fileNumber = named(new QLineEdit, "sheetFileNumber");
    m_fileNumber->setMaxLength(FileNumberMaximumLength);
    m_fileNumber->setToolTip(QStringLiteral("Facultatif : le numéro de la patiente au cabinet"));
    m_practice = named(new QLineEdit, "sheetPractice");
    m_practice->setMaxLength(PracticeMaximumLength);
    auto *row = new QHBoxLayout;
    row->addWidget(BuddyLabel(QStringLiteral("&Patiente"), m_patient));
    row->addWidget(m_patient, 2);
    row->addWidget(BuddyLabel(QStringLiteral("Né&e le"), m_birthDate));
    row->addWidget(m_birthDate);
    row->addWidget(m_birthDateError);
    row->addWidget(BuddyLabel(QStringLiteral("N° de doss&ier"), m_fileNumber));
    row->addWidget(m_fileNumber, 1);
    row->addWidget(BuddyLabel(QStringLiteral("Pr&aticien / cabinet"), m_practice));
    row->addWidget(m_practice, 3);
    m_identityRow = row;
}

void SheetInputs::buildChildren() {
    m_children = named(new NumberBox(0), "sheetChildren");
    m_childrenError = quietError("sheetChildrenError");
    auto *row = new QHBoxLayout;
    m_children->setToolTip(
        QStringLiteral("Le congé maternité est plus long quand le foyer assume déjà la charge de "
                       "deux enfants au moins, ou quand la patiente a déjà mis au monde deux "
                       "enfants nés viables (Code du travail, L1225-19) : saisir le plus grand "
                       "des deux nombres"));
    row->addWidget(BuddyLabel(QStringLiteral("Enfants déjà à charge ou nés &viables"), m_children));
    row->addWidget(m_children);
    row->addWidget(m_childrenError);
    row->addWidget(new QLabel(QStringLiteral("* selon la situation de la patiente")), 1);
    m_childrenRow = row;
}

void SheetInputs::describeForScreenReaders() {
    // The refusals have no name of their own: a screen reader reads what they say.
    SetAccessibleNames({
        {m_lcc, "LCC en millimètres à l'échographie"},
        {m_twins, "Grossesse gémellaire"},
        {m_chorionicity, "Chorionicité"},
        {m_lcc2, "LCC du 2e embryon (mm)"},
        {m_hc, "Périmètre céphalique en millimètres"},
        {m_discordance, "Discordance de LCC"},
        {m_reference, "Formule de référence"},
        {m_ddrKnown, "DDR connue"},
        {m_cycle, "Durée du cycle (jours)"},
        {m_ddrReliable, "DDR fiable"},
        {m_art, "Conception assistée"},
        {m_patient, "Patiente"},
        {m_practice, "Praticien / cabinet"},
        {m_fileNumber, "N° de dossier"},
        {m_children, "Enfants déjà à charge ou nés viables"},
    });
    m_scanDate->setAccessibleName(QStringLiteral("Date de l'échographie"));
    m_ddr->setAccessibleName(QStringLiteral("Date des dernières règles"));
    m_artDate->setAccessibleName(QStringLiteral("Date de la conception assistée"));
    m_birthDate->setAccessibleName(QStringLiteral("Date de naissance de la patiente"));
}

SheetDraft SheetInputs::draft() const {
    using Field = DatingSheetError::Field;
    SheetDraft draft;
    DatingInputs &inputs = draft.inputs;
    inputs.lcc = m_lcc->number();
    inputs.twins = m_twins->isChecked();
    inputs.chorionicity = Chorionicities[m_chorionicity->currentIndex()];
    if (inputs.twins)
        inputs.secondLcc = m_lcc2->number();
    inputs.headCircumference = m_hc->number();
    inputs.reference = DatingFormulas()[std::size_t(m_reference->currentIndex())].id;
    // An empty cycle is no cycle: refused like one out of range.
    inputs.cycleDays = int(m_cycle->number().value_or(0));
    inputs.lastPeriodReliable = m_ddrReliable->isChecked();
    inputs.assisted = AssistedConceptions[m_art->currentIndex()];
    inputs.childrenInHome = int(m_children->number().value_or(0));

    const auto read = [&draft](Field field, const DateField *date) {
        const TypedDate typed = date->typed();
        if (typed.state != TypedDate::State::Date)
            draft.unfinished.append({field, typed.state});
        return typed.date;
    };
    inputs.scanDate = read(Field::ScanDate, m_scanDate);
    if (m_ddrKnown->isChecked())
        inputs.lastPeriod = read(Field::LastPeriod, m_ddr);
    if (inputs.assisted != AssistedConception::None)
        inputs.assistedDate = read(Field::AssistedDate, m_artDate);
    return draft;
}

void SheetInputs::showProblems(const QList<SheetProblem> &problems) {
    using Field = DatingSheetError::Field;
    struct Place {
        Field field;
        QLabel *label;
        bool hiddenWhenEmpty; // the refusals the controls' ranges already prevent
    };
    const Place places[] = {
        {Field::ScanDate, m_scanDateError, false},    {Field::Length, m_lccError, true},
        {Field::SecondLength, m_lcc2Error, true},     {Field::HeadCircumference, m_hcError, true},
        {Field::LastPeriod, m_ddrError, false},       {Field::Cycle, m_cycleError, true},
        {Field::AssistedDate, m_artDateError, false}, {Field::Children, m_childrenError, true},
    };
    for (const Place &place : places) {
        // The first refusal of a field is the one it shows.
        const auto problem =
            std::find_if(problems.begin(), problems.end(),
                         [&place](const SheetProblem &p) { return p.field == place.field; });
        const QString text = problem == problems.end() ? QString() : problem->text;
        place.label->setText(text);
        if (place.hiddenWhenEmpty)
            place.label->setVisible(!text.isEmpty());
    }
}

void SheetInputs::reset(QDate today, std::optional<double> lcc) {
    {
        const QSignalBlocker quiet[] = {
            QSignalBlocker(m_scanDate),     QSignalBlocker(m_lcc),         QSignalBlocker(m_twins),
            QSignalBlocker(m_lcc2),         QSignalBlocker(m_ddrKnown),    QSignalBlocker(m_ddr),
            QSignalBlocker(m_cycle),        QSignalBlocker(m_ddrReliable), QSignalBlocker(m_art),
            QSignalBlocker(m_artDate),      QSignalBlocker(m_children),    QSignalBlocker(m_hc),
            QSignalBlocker(m_chorionicity), QSignalBlocker(m_birthDate)};
        m_scanDate->setDate(today);
        m_lcc->setNumber(lcc);
        m_twins->setChecked(false);
        m_chorionicity->setCurrentIndex(int(std::size(Chorionicities)) - 1);
        m_lcc2->setNumber(std::nullopt);
        m_hc->setNumber(std::nullopt);
        m_ddrKnown->setChecked(false);
        m_ddr->setDate(QDate());
        m_cycle->setNumber(UsualCycleDays);
        m_ddrReliable->setChecked(true);
        m_art->setCurrentIndex(0);
        m_artDate->setDate(QDate());
        m_children->setNumber(0);
        m_patient->clear();
        m_practice->clear();
        m_birthDate->setDate(QDate());
        m_fileNumber->clear();
    }
    m_touched = false;
    enableDependentInputs();
}

void SheetInputs::setReference(DatingFormula::Id id) {
    const QSignalBlocker quiet(m_reference);
    m_reference->setCurrentIndex(int(FormulaIndex(id)));
}

void SheetInputs::apply(const SheetState &state) {
    showProblems(state.problems);
    m_discordance->setText(state.discordance);
    // The calendars' reach counts from the day the sheet was computed for.
    for (DateField *field : {m_scanDate, m_ddr, m_artDate})
        field->setCalendarRange(state.earliestDate, state.today);
    m_birthDate->setCalendarRange(state.today.addYears(-70), state.today);
}

SheetIdentity SheetInputs::identity() const {
    const TypedDate born = birthDate();
    return {m_patient->text(), m_practice->text(),
            born.state == TypedDate::State::Date ? born.date : QDate(), m_fileNumber->text()};
}

TypedDate SheetInputs::birthDate() const {
    return m_birthDate->typed();
}

void SheetInputs::showBirthDateProblem(const QString &text) {
    m_birthDateError->setText(text);
    m_birthDateError->setVisible(!text.isEmpty());
}

void SheetInputs::enableDependentInputs() {
    m_lcc2->setEnabled(m_twins->isChecked());
    m_chorionicity->setVisible(m_twins->isChecked());
    m_chorionicityLabel->setVisible(m_twins->isChecked());
    m_discordance->setEnabled(m_twins->isChecked());
    for (QWidget *input : {static_cast<QWidget *>(m_ddr), static_cast<QWidget *>(m_cycle),
                           static_cast<QWidget *>(m_ddrReliable)})
        input->setEnabled(m_ddrKnown->isChecked());
    m_artDate->setEnabled(m_art->currentIndex() > 0);
}

} // namespace tavelor
