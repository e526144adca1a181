#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tavelor {

// One step of the French follow-up of a pregnancy, over one or more days.
struct CalendarEvent {
    QString key;   // stable, for the calendar file's identifiers: "echo-t1"
    QString title; // "Échographie du 1er trimestre et dépistage combiné"
    QDate first;
    QDate last;
    bool conditional = false; // only for some women ("si facteur de risque")
};

// Maternity leave before and after the term, in weeks (Code du travail,
// L1225-17 to L1225-19, "si l'accouchement a lieu au terme prévu").
struct MaternityLeave {
    int weeksBefore;
    int weeksAfter;
};
// 6 + 10 for one baby while fewer than two children are in the home, 8 + 18
// from the third child, 12 + 22 for twins.
MaternityLeave MaternityLeaveFor(int embryos, int childrenInHome);

inline constexpr int MostChildrenInHome = 9;

// The current French follow-up from the start of pregnancy, in order of first
// day (a stable order for equal days):
// - first-trimester scan with combined screening, 11+0 to 13+6 SA (arrêté du
//   14 décembre 2018 on trisomy 21 screening);
// - pregnancy declaration, at the latest the day before 15+0 SA, and the
//   monthly prenatal visits, one before the end of the 3rd month then one a
//   month from the 4th (Code de la santé publique, R2122-1);
// - serum markers alone when the combined screening was not done, 14+0 to 17+6;
// - second- and third-trimester scans, 20+0 to 25+0 and 30+0 to 35+0 SA (Comité
//   national technique de l'échographie de dépistage prénatal, rapport 2005);
// - full coverage from the first day of the 6th month (Code de la sécurité
//   sociale, L160-9); the anaesthesia visit in the 8th month, the program's
//   schedule for the pre-anaesthetic consultation (Code de la santé publique,
//   D6124-91);
// - oral glucose tolerance test for women at risk, 24+0 to 28+6 SA (CNGOF and
//   SFD, recommandations pour la pratique clinique, diabète gestationnel, 2010);
// - anti-D prophylaxis for Rh-negative women, 28 SA ± 1 week (CNGOF,
//   recommandations pour la pratique clinique, allo-immunisation anti-RhD, 2005);
// - maternity leave (above); post-term surveillance from 41+0 SA to the day
//   before 42+0; the term, the start + 9 calendar months.
QList<CalendarEvent> PregnancyCalendar(QDate start, int embryos, int childrenInHome);

} // namespace tavelor
