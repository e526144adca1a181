#include "pregnancycalendar.h"

#include "conversions.h"
#include "datingdecision.h"
#include "gestationalage.h"

#include <algorithm>

namespace tavelor {

MaternityLeave MaternityLeaveFor(int embryos, int childrenInHome) {
    if (embryos >= 2)
        return {12, 22};
    if (childrenInHome >= 2)
        return {8, 18};
    return {6, 10};
}

QList<CalendarEvent> PregnancyCalendar(QDate start, int embryos, int childrenInHome) {
    QList<CalendarEvent> events;
    const auto add = [&](const char *key, const QString &title, QDate first, QDate last,
                         bool conditional = false) {
        events.append({QLatin1String(key), title, first, last, conditional});
    };
    // w+d weeks of amenorrhoea.
    const auto weeks = [start](int w, int d = 0) {
        return DayAtAge(start, GestationalAge::Weeks(w, d));
    };
    const auto months = [start](int n) {
        return AddMonths(start, n);
    };
    const auto dayBefore = [](QDate day) {
        return AddDays(day, -1);
    };

    add("echo-t1", QStringLiteral("Échographie du 1er trimestre et dépistage combiné"), weeks(11),
        weeks(13, 6));
    add("declaration", QStringLiteral("Déclaration de grossesse (au plus tard)"),
        dayBefore(weeks(15)), dayBefore(weeks(15)));
    add("marqueurs", QStringLiteral("Marqueurs sériques seuls (si dépistage combiné non fait)"),
        weeks(14), weeks(17, 6), true);
    add("consultation-1", QStringLiteral("Consultation prénatale 1 (avant la fin du 3e mois)"),
        start, dayBefore(months(3)));
    for (int n = 2; n <= 7; ++n)
        add(qPrintable(QStringLiteral("consultation-%1").arg(n)),
            QStringLiteral("Consultation prénatale %1").arg(n), months(n + 1),
            dayBefore(months(n + 2)));
    add("echo-t2", QStringLiteral("Échographie du 2e trimestre"), weeks(20), weeks(25));
    add("cent-pour-cent", QStringLiteral("Prise en charge à 100 % (à partir du 6e mois)"),
        months(5), months(5));
    add("hgpo", QStringLiteral("Glycémie : HGPO 75 g (si facteur de risque)"), weeks(24),
        weeks(28, 6), true);
    add("anti-d", QStringLiteral("Prévention anti-D (si Rhésus négatif)"), weeks(27), weeks(29),
        true);
    add("echo-t3", QStringLiteral("Échographie du 3e trimestre"), weeks(30), weeks(35));
    add("anesthesie", QStringLiteral("Consultation d'anesthésie (8e mois)"), months(7),
        dayBefore(months(8)));
    const QDate term = TermDate(start);
    const MaternityLeave leave = MaternityLeaveFor(embryos, childrenInHome);
    add("conge-maternite", QStringLiteral("Congé maternité"), AddWeeks(term, -leave.weeksBefore),
        dayBefore(AddWeeks(term, leave.weeksAfter)));
    add("depassement", QStringLiteral("Surveillance du dépassement de terme"), weeks(41),
        dayBefore(weeks(42)));
    add("terme", QStringLiteral("Terme prévu"), term, term);

    std::stable_sort(
        events.begin(), events.end(),
        [](const CalendarEvent &a, const CalendarEvent &b) { return a.first < b.first; });
    return events;
}

} // namespace tavelor
