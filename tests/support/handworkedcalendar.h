#pragma once

// Reads the hand-worked pregnancy calendars (tests/core/data/pregnancy_calendar.tsv):
// each case's steps as computed outside the program from the rules the manual states.
#include "core/pregnancycalendar.h"
#include "support/referencetable.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace tavelor::testing {

struct HandWorkedStep {
    QString key;
    QDate first;
    QDate last;
};

struct HandWorkedCalendar {
    QDate ddg;
    int embryos = 1;
    QString chorionicity; // "dc", "mc", "ma", "nd", or "-" for one fetus
    int children = 0;
    QList<HandWorkedStep> steps; // in the calendar's order
};

inline Chorionicity ChorionicityNamed(const QString &code) {
    if (code == QLatin1String("dc"))
        return Chorionicity::Dichorionic;
    if (code == QLatin1String("mc"))
        return Chorionicity::Monochorionic;
    if (code == QLatin1String("ma"))
        return Chorionicity::Monoamniotic;
    return Chorionicity::Undetermined;
}

// By case, "DDG embryos chorionicity children"; empty when a line is malformed.
inline QMap<QString, HandWorkedCalendar> ReadHandWorkedCalendars() {
    QMap<QString, HandWorkedCalendar> cases;
    for (const QStringList &f :
         ReadTsv(QStringLiteral(TAVELOR_SUPPORT_DATA_DIR "/pregnancy_calendar.tsv"), 7)) {
        if (f.isEmpty())
            return {};
        HandWorkedCalendar &c = cases[f.mid(0, 4).join(u' ')];
        c.ddg = QDate::fromString(f[0], Qt::ISODate);
        c.embryos = f[1].toInt();
        c.chorionicity = f[2];
        c.children = f[3].toInt();
        c.steps.append(
            {f[4], QDate::fromString(f[5], Qt::ISODate), QDate::fromString(f[6], Qt::ISODate)});
    }
    return cases;
}

} // namespace tavelor::testing
