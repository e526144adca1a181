#pragma once

#include "sheetpresenter.h"

#include <QObject>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;

namespace tavelor {

class DateField;
class NumberBox;

// What the practitioner enters on the dating sheet: the scan (twins and the
// reference formula with it), the last period, an assisted conception, the
// children in the home, the patient and the practice. It owns their controls;
// the window lays its groups out where the sheet shows them.
class SheetInputs : public QObject {
    Q_OBJECT

public:
    explicit SheetInputs(QObject *parent = nullptr);

    QGroupBox *scanGroup() const { return m_scanGroup; }
    QGroupBox *lastPeriodGroup() const { return m_lastPeriodGroup; }
    QGroupBox *assistedGroup() const { return m_assistedGroup; }
    QLayout *identityRow() const { return m_identityRow; }
    QLayout *childrenRow() const { return m_childrenRow; }

    // The inputs as they stand; reading them changes nothing on screen.
    SheetDraft draft() const;
    // A refresh: each refusal beside its own field (fields not named are
    // cleared), the twins' discordance, the days the calendars offer.
    void apply(const SheetState &state);
    // A new dating: the scan today at this length (none: not measured), every
    // other input at its default. The reference formula is a preference and stays.
    void reset(QDate today, std::optional<double> lcc);
    void setReference(DatingFormula::Id id);
    SheetIdentity identity() const;
    // The birth date as typed, for its refusal.
    TypedDate birthDate() const;
    void showBirthDateProblem(const QString &text);
    // Something was entered since the last reset: closing would lose it.
    bool touched() const { return m_touched; }

signals:
    // A dating input changed.
    void edited();
    void referenceChosen(tavelor::DatingFormula::Id id);
    // Who the sheet is for changed: nothing to recompute.
    void identityEdited();

private:
    void buildScan();
    void buildLastPeriod();
    void buildAssisted();
    void buildIdentity();
    void buildChildren();
    void describeForScreenReaders();
    void enableDependentInputs();
    void showProblems(const QList<SheetProblem> &problems);

    QGroupBox *m_scanGroup = nullptr;
    QGroupBox *m_lastPeriodGroup = nullptr;
    QGroupBox *m_assistedGroup = nullptr;
    QLayout *m_identityRow = nullptr;
    QLayout *m_childrenRow = nullptr;

    DateField *m_scanDate = nullptr;
    QLabel *m_scanDateError = nullptr;
    NumberBox *m_lcc = nullptr;
    QLabel *m_lccError = nullptr;
    QCheckBox *m_twins = nullptr;
    QComboBox *m_chorionicity = nullptr;
    QLabel *m_chorionicityLabel = nullptr;
    NumberBox *m_lcc2 = nullptr;
    QLabel *m_lcc2Error = nullptr;
    NumberBox *m_hc = nullptr;
    QLabel *m_hcError = nullptr;
    QLineEdit *m_discordance = nullptr;
    QComboBox *m_reference = nullptr;
    QCheckBox *m_ddrKnown = nullptr;
    DateField *m_ddr = nullptr;
    QLabel *m_ddrError = nullptr;
    NumberBox *m_cycle = nullptr;
    QLabel *m_cycleError = nullptr;
    QCheckBox *m_ddrReliable = nullptr;
    QComboBox *m_art = nullptr;
    DateField *m_artDate = nullptr;
    QLabel *m_artDateError = nullptr;
    QLineEdit *m_patient = nullptr;
    QLineEdit *m_practice = nullptr;
    DateField *m_birthDate = nullptr;
    QLabel *m_birthDateError = nullptr;
    QLineEdit *m_fileNumber = nullptr;
    NumberBox *m_children = nullptr;
    QLabel *m_childrenError = nullptr;
    bool m_touched = false;
};

} // namespace tavelor
