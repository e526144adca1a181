#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavelor {

// A published dating formula: days of amenorrhea from the crown-rump length in mm.
struct DatingFormula {
    enum class Id { Wisser, Robinson, Intergrowth };
    enum class Rounding { WholePart, Nearest };

    Id id;
    QString name;      // as shown: "Robinson (1975, BMUS 2009)"
    QString shortName; // in sentences: "Robinson"
    QString key;       // as stored in the preferences: "robinson"
    QString reference; // the publication
    int minimumLcc;    // domain, millimetres, both ends included
    int maximumLcc;
    Rounding rounding;

    bool covers(double lcc) const { return lcc >= minimumLcc && lcc <= maximumLcc; }
    // The formula's value before rounding.
    double exactDays(double lcc) const;
    // Whole days, rounded as the formula's authors round; lengths are measured to
    // a tenth of a millimetre.
    int days(double lcc) const;
};

// Wisser first; the others give a second opinion.
const std::array<DatingFormula, 3> &DatingFormulas();
// One formula by its id.
const DatingFormula &Formula(DatingFormula::Id id);
// Its place in DatingFormulas() and in a sheet's readings.
std::size_t FormulaIndex(DatingFormula::Id id);
// The formula stored under a key, if any.
std::optional<DatingFormula::Id> FormulaByKey(const QString &key);

// Wisser J, Dirschedl P, Krone S. Ultrasound Obstet Gynecol 1994;4:457-62: the
// main window's formula. Its value in double precision, before its whole part is
// taken; the bracket order matters to the last bit and is kept as published.
double WisserValue(double lcc);
// Days of amenorrhoea from the crown-rump length in millimetres (Wisser): the
// whole part of the formula.
std::int16_t WisserDays(std::int16_t lcc);

} // namespace tavelor
