// The calendar file's writer, built as a module loaded on the first export so
// that libical stays out of start-up.
#include "icsfile.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace {

icaltimetype dateValue(QDate date) {
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

icaltimetype utcValue(const QDateTime &when) {
    const QDateTime utc = when.toUTC();
    icaltimetype value = icaltime_null_time();
    value.year = utc.date().year();
    value.month = utc.date().month();
    value.day = utc.date().day();
    value.hour = utc.time().hour();
    value.minute = utc.time().minute();
    value.second = utc.time().second();
    value.zone = icaltimezone_get_utc_timezone();
    return value;
}

struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};

icalcomponent *dayEvent(const tavelor::IcsCalendar &calendar, const tavelor::IcsEvent &event) {
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(event.uid.constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utcValue(calendar.stamp)));
    icalcomponent_add_property(vevent, icalproperty_new_sequence(calendar.sequence));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(dateValue(event.day)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(dateValue(event.day.addDays(1))));
    icalcomponent_add_property(vevent,
                               icalproperty_new_summary(event.summary.toUtf8().constData()));
    icalcomponent_add_property(
        vevent, icalproperty_new_description(event.description.toUtf8().constData()));
    // A step does not make the day busy.
    icalcomponent_add_property(vevent, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    if (event.cancelled)
        icalcomponent_add_property(vevent, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    return vevent;
}

} // namespace

extern "C" Q_DECL_EXPORT void tavelor_write_ics(const tavelor::IcsCalendar *calendar,
                                                QByteArray *ics) {
    std::unique_ptr<icalcomponent, ComponentFree> file(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(file.get(),
                               icalproperty_new_prodid("-//Tavelor//Calendrier de grossesse//FR"));
    icalcomponent_add_property(file.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(file.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(file.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    for (const tavelor::IcsEvent &event : calendar->events)
        icalcomponent_add_component(file.get(), dayEvent(*calendar, event));
    char *text = icalcomponent_as_ical_string_r(file.get());
    *ics = QByteArray(text);
    std::free(text);
}
