#include "sheetpresenter.h"

#include "tavelor/version.h"

namespace tavelor {

SheetPresenter::SheetPresenter(Clock &clock, PreferencesService &preferences, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_preferences(preferences)
    , m_storedReference(preferences.referenceFormula().value_or(DefaultReference)) {}

void SheetPresenter::chooseReference(DatingFormula::Id id) {
    m_preferences.setReferenceFormula(id);
}

void SheetPresenter::update(const SheetDraft &draft) {
    // Read once, so the sheet and any refusal count from the same day.
    m_today = m_clock.Today();
    QList<SheetProblem> problems;
    for (const SheetDraft::Unfinished &date : draft.unfinished)
        problems.append({date.field, TypedDateProblemText(date.state)});
    m_sheet.reset();
    // A date not yet whole is all that is said until it is.
    if (problems.isEmpty()) {
        DatingInputs inputs = draft.inputs;
        inputs.today = m_today;
        DatingOutcome outcome = DatePregnancy(inputs);
        for (const DatingSheetError &problem : outcome.problems)
            problems.append({problem.field(), RefusalText(problem.kind(), problem.field())});
        m_sheet = std::move(outcome.sheet);
    }
    emit problemsChanged(problems);
    emit sheetChanged(shown());
}

const DatingSheet *SheetPresenter::retained() const {
    return m_sheet && m_sheet->retained() ? &*m_sheet : nullptr;
}

std::optional<SheetDocument> SheetPresenter::document(const SheetIdentity &identity) const {
    if (!retained())
        return std::nullopt;
    return SheetDocument{*m_sheet,
                         QLatin1String(Version),
                         CleanField(identity.patient, PatientMaximumLength),
                         CleanField(identity.practice, PracticeMaximumLength),
                         identity.birthDate,
                         CleanField(identity.fileNumber, FileNumberMaximumLength)};
}

} // namespace tavelor
