#pragma once

#include "core/datingsheet.h"
#include "core/typeddate.h"
#include "output/sheettext.h"
#include "services/services.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tavelor {

// The sheet's inputs as they stand, read without touching the screen.
struct SheetDraft {
    DatingInputs inputs; // today is the presenter's
    struct Unfinished {
        DatingSheetError::Field field;
        TypedDate::State state;
    };
    // Date fields whose text is not yet a whole date.
    QList<Unfinished> unfinished;
};

// Who the sheet is for, as typed: printed on the pages, never stored.
struct SheetIdentity {
    QString patient = {};
    QString practice = {};
    QDate birthDate = {}; // none unless typed whole
    QString fileNumber = {};
};

// Why a field is refused, for the sentence beside it.
struct SheetProblem {
    DatingSheetError::Field field;
    QString text;
};

// The dating sheet without its widgets: it reads today once per update, judges
// the inputs once, computes the one sheet the tabs and exports show, and keeps
// the reference formula the user chose.
class SheetPresenter : public QObject {
    Q_OBJECT

public:
    SheetPresenter(Clock &clock, PreferencesService &preferences, QObject *parent = nullptr);

    // The stored choice, or the default reference (Robinson) when nothing
    // readable is stored.
    DatingFormula::Id storedReference() const { return m_storedReference; }
    // Stored only when the user chooses: an unreadable file stays as it was.
    void chooseReference(DatingFormula::Id id);

    void update(const SheetDraft &draft);
    // The day of the last update.
    QDate today() const { return m_today; }
    // The sheet computed, retained dating or not; none while an input is refused.
    const DatingSheet *shown() const { return m_sheet ? &*m_sheet : nullptr; }
    // The sheet when it retains a dating: what may leave the program.
    const DatingSheet *retained() const;
    std::optional<SheetDocument> document(const SheetIdentity &identity) const;

signals:
    void problemsChanged(const QList<tavelor::SheetProblem> &problems);
    // shown(), after each update.
    void sheetChanged(const tavelor::DatingSheet *sheet);

private:
    Clock &m_clock;
    PreferencesService &m_preferences;
    DatingFormula::Id m_storedReference;
    QDate m_today;
    std::optional<DatingSheet> m_sheet;
};

} // namespace tavelor
