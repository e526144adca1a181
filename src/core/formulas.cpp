#include "formulas.h"

#include "conversions.h"

#include <cmath>

namespace tavelor {

double WisserValue(double lcc) {
    // Bracket order matters for the last bit of the double; keep it as written.
    const double s = std::sqrt(lcc);
    return ((35.72 + 1.082 * s) + 1.472 * lcc) - (0.09749 * std::pow(lcc, 2)) / s;
}

std::int16_t WisserDays(std::int16_t lcc) {
    return RoundToInteger(IntegerPart(WisserValue(lcc)));
}

double DatingFormula::exactDays(double lcc) const {
    switch (id) {
    case Id::Wisser:
        return WisserValue(lcc);
    case Id::Robinson:
        return 8.052 * std::sqrt(1.037 * lcc) + 23.73;
    case Id::Intergrowth:
        return 40.9041 + 3.21585 * std::sqrt(lcc) + 0.348956 * lcc;
    }
    return 0;
}

int DatingFormula::days(double lcc) const {
    // A whole length goes through the main window's own computation, so both
    // agree to the last bit.
    if (id == Id::Wisser && lcc == std::floor(lcc))
        return WisserDays(std::int16_t(lcc));
    const double exact = exactDays(lcc);
    return rounding == Rounding::Nearest ? int(std::lround(exact)) : int(std::floor(exact));
}

const std::array<DatingFormula, 3> &DatingFormulas() {
    static const std::array<DatingFormula, 3> formulas{{
        {DatingFormula::Id::Wisser, QStringLiteral("Wisser (1994)"), QStringLiteral("Wisser"),
         QStringLiteral("wisser"),
         QStringLiteral("Wisser J, Dirschedl P, Krone S. Estimation of gestational age by "
                        "transvaginal sonographic measurement of greatest embryonic length in "
                        "dated human embryos. Ultrasound Obstet Gynecol 1994;4:457-62."),
         1, 100, DatingFormula::Rounding::WholePart},
        {DatingFormula::Id::Robinson, QStringLiteral("Robinson (1975, BMUS 2009)"),
         QStringLiteral("Robinson"), QStringLiteral("robinson"),
         QStringLiteral("Robinson HP, Fleming JE. A critical evaluation of sonar crown-rump "
                        "length measurements. Br J Obstet Gynaecol 1975;82:702-10; in the form "
                        "of Loughna P et al., BMUS 2009."),
         10, 84, DatingFormula::Rounding::Nearest},
        {DatingFormula::Id::Intergrowth, QStringLiteral("INTERGROWTH-21st (2014)"),
         QStringLiteral("INTERGROWTH-21st"), QStringLiteral("intergrowth"),
         QStringLiteral("Papageorghiou AT et al. International standards for early fetal size "
                        "and pregnancy dating based on ultrasound measurement of crown-rump "
                        "length in the first trimester of pregnancy. Ultrasound Obstet Gynecol "
                        "2014;44:641-8."),
         15, 95, DatingFormula::Rounding::Nearest},
    }};
    return formulas;
}

std::size_t FormulaIndex(DatingFormula::Id id) {
    for (std::size_t i = 0; i < DatingFormulas().size(); ++i)
        if (DatingFormulas()[i].id == id)
            return i;
    return 0; // every id is in the list
}

std::optional<DatingFormula::Id> FormulaByKey(const QString &key) {
    for (const DatingFormula &formula : DatingFormulas())
        if (formula.key == key)
            return formula.id;
    return std::nullopt;
}

const DatingFormula &Formula(DatingFormula::Id id) {
    return DatingFormulas()[FormulaIndex(id)];
}

} // namespace tavelor
