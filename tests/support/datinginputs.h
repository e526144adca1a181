#pragma once

// One way for tests, benchmarks and tools to say what was entered on a dating
// sheet: a scan's length (none: not measured) and date on a given day, then only
// what the case adds. The reference formula is the main window's (Wisser), so
// that hand-worked values can be checked against it; cases about the program's
// own default name it.
#include "core/datingsheet.h"

namespace tavelor::testing {

class Inputs {
public:
    Inputs(std::optional<double> lcc, QDate scanDate, QDate today) {
        m_inputs.lcc = lcc;
        m_inputs.scanDate = scanDate;
        m_inputs.today = today;
        m_inputs.reference = DatingFormula::Id::Wisser;
    }
    Inputs &secondLcc(std::optional<double> lcc) {
        m_inputs.twins = true;
        m_inputs.secondLcc = lcc;
        return *this;
    }
    Inputs &headCircumference(double hc) {
        m_inputs.headCircumference = hc;
        return *this;
    }
    Inputs &reference(DatingFormula::Id id) {
        m_inputs.reference = id;
        return *this;
    }
    Inputs &lastPeriod(QDate date, int cycleDays = UsualCycleDays, bool reliable = true) {
        m_inputs.lastPeriod = date;
        m_inputs.cycleDays = cycleDays;
        m_inputs.lastPeriodReliable = reliable;
        return *this;
    }
    Inputs &assisted(AssistedConception kind, QDate date) {
        m_inputs.assisted = kind;
        m_inputs.assistedDate = date;
        return *this;
    }
    Inputs &childrenInHome(int children) {
        m_inputs.childrenInHome = children;
        return *this;
    }

    const DatingInputs &inputs() const { return m_inputs; }
    operator const DatingInputs &() const {
        return m_inputs;
    } // NOLINT(google-explicit-constructor)
    // The sheet of inputs the core accepts: a test of refused inputs asks for
    // their problems instead.
    DatingSheet sheet() const {
        DatingOutcome outcome = DatePregnancy(m_inputs);
        if (!outcome.sheet)
            qFatal("the test's inputs are refused: ask for problems()");
        return std::move(*outcome.sheet);
    }
    QList<DatingSheetError> problems() const { return InputProblems(m_inputs); }

private:
    DatingInputs m_inputs;
};

// The main window's formula as the reference.
inline Inputs WisserInputs(double lcc, QDate scan, QDate today) {
    return Inputs(lcc, scan, today).reference(DatingFormula::Id::Wisser);
}

} // namespace tavelor::testing
