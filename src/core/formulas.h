#pragma once

#include <QString>

#include <array>

namespace tavelor {

// A published dating formula: days of amenorrhea from the crown-rump length in mm.
struct DatingFormula {
    enum class Id { Wisser, Robinson, Intergrowth };
    enum class Rounding { WholePart, Nearest };

    Id id;
    QString name;      // as shown: "Robinson (1975, BMUS 2009)"
    QString reference; // the publication
    int minimumLcc;    // domain, millimetres, both ends included
    int maximumLcc;
    Rounding rounding;

    bool covers(int lcc) const { return lcc >= minimumLcc && lcc <= maximumLcc; }
    // The domain as shown: "10–84 mm".
    QString domainText() const;
    // The formula's value before rounding.
    double exactDays(double lcc) const;
    // Whole days, rounded as the formula's authors round.
    int days(int lcc) const;
};

// Wisser first; the others give a second opinion.
const std::array<DatingFormula, 3> &DatingFormulas();

} // namespace tavelor
