#pragma once

#include "datestable.h"
#include "formulas.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace tavelor {

// Colours as stored values &H00BBGGRR.
inline constexpr std::uint32_t ColourGreen = 0x00C000;
inline constexpr std::uint32_t ColourRed = 0x0000FF;

inline constexpr int LccMinimum = 1;
inline constexpr int LccMaximum = 100;

// The first-trimester dating window: a crown-rump length of 45 to 84 mm, i.e.
// 11+0 to 13+6 weeks of amenorrhoea (ISUOG Practice Guidelines, Salomon LJ et al.,
// Ultrasound Obstet Gynecol 2013;41:102-13; arrêté du 14 décembre 2018 on the
// combined screening). Past 84 mm, dating is on the head circumference.
inline constexpr int FirstTrimesterMinimumLcc = 45;
inline constexpr int FirstTrimesterMaximumLcc = 84;
bool InFirstTrimesterWindow(int lcc);

// An age in days of amenorrhea as weeks and days: "12 sem. et 3 j. d'améno.",
// "12 sem. d'améno." when no day is left over.
QString AgeText(int days);

// Everything a recalculation shows for one length on one day.
struct Results {
    std::int16_t lcc = 0;
    std::int16_t j = 0;     // gestational age in days
    std::int16_t weeks = 0; // whole weeks of j
    std::int16_t days = 0;  // days beyond the whole weeks
    float weeksDays = 0;    // weeks + days / 10 (12 weeks 3 days is 12.3)
    QDate ddg;              // estimated conception date
    QString conceptionText; // long date text of ddg
    float barWidthTwips = 0;
    QString barCaption;
    std::uint32_t barColour = 0;
    bool inFirstTrimesterWindow = false; // the bar's colour says it
    QString ageText;
    QString frameCaption;
    QString entryText;
    DatesTable table;
};

// lcc must lie within LccMinimum..LccMaximum (the scroll bar's range).
Results ComputeResults(std::int16_t lcc, QDate today);

} // namespace tavelor
