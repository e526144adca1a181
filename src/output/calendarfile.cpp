#include "calendarfile.h"

#include "savefile.h"
#include "sheetwords.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace tavelor {

namespace {

icaltimetype dateValue(QDate date) {
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

QByteArray uidFor(QDate start, const QString &key) {
    const QByteArray seed = start.toString(Qt::ISODate).toUtf8() + '/' + key.toUtf8();
    return QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(32) + "@tavelor";
}

struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};

} // namespace

QByteArray CalendarIcs(const QList<CalendarEvent> &events, QDate start, QDate stamp) {
    std::unique_ptr<icalcomponent, ComponentFree> calendar(
        icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Tavelor//Calendrier de grossesse//FR"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));

    icaltimetype stamped = icaltime_null_time();
    stamped.year = stamp.year();
    stamped.month = stamp.month();
    stamped.day = stamp.day();
    stamped.zone = icaltimezone_get_utc_timezone();
    for (const CalendarEvent &event : events) {
        icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(vevent,
                                   icalproperty_new_uid(uidFor(start, event.key).constData()));
        icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamped));
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(dateValue(event.first)));
        icalcomponent_add_property(vevent,
                                   icalproperty_new_dtend(dateValue(event.last.addDays(1))));
        icalcomponent_add_property(vevent,
                                   icalproperty_new_summary(event.title.toUtf8().constData()));
        icalcomponent_add_property(
            vevent, icalproperty_new_description(
                        AgeSpanText(start, event.first, event.last).toUtf8().constData()));
        // A day's step does not make the day busy.
        icalcomponent_add_property(vevent, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar.get(), vevent);
    }
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray ics(text);
    std::free(text);
    return ics;
}

std::optional<QString> WriteCalendarIcs(const QList<CalendarEvent> &events, QDate start,
                                        QDate stamp, const QString &path) {
    const QByteArray ics = CalendarIcs(events, start, stamp);
    return SaveAtomically(path, [&ics](QIODevice &file) { return file.write(ics) == ics.size(); });
}

} // namespace tavelor
