#include "calendarfile.h"

#include "core/conversions.h"
#include "savefile.h"
#include "sheetwords.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <array>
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

QByteArray digest(const QByteArray &seed) {
    return QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex();
}

QByteArray uidFor(const QByteArray &pregnancy, const QString &key) {
    return digest(pregnancy + '/' + key.toUtf8()).left(32) + "@tavelor";
}

struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};

// One all-day event on day.
icalcomponent *dayEvent(const CalendarExport &calendar, const QByteArray &uid, QDate day,
                        const QString &summary, const QString &description) {
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utcValue(calendar.stamp)));
    icalcomponent_add_property(vevent, icalproperty_new_sequence(calendar.sequence));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(dateValue(day)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(dateValue(day.addDays(1))));
    icalcomponent_add_property(vevent, icalproperty_new_summary(summary.toUtf8().constData()));
    icalcomponent_add_property(vevent,
                               icalproperty_new_description(description.toUtf8().constData()));
    // A step does not make the day busy.
    icalcomponent_add_property(vevent, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return vevent;
}

QString titleOf(const CalendarEvent &event) {
    return event.note.isEmpty() ? event.title : event.title + QStringLiteral(" — ") + event.note;
}

} // namespace

QByteArray PregnancyKey(const PatientIdentity &patient, const QByteArray &drawn) {
    // Letters and digits only, without their accents, case folded: the name as
    // it is typed once with accents and once without is one patient.
    const auto folded = [](const QString &typed) {
        QString kept;
        for (const QChar c : typed.normalized(QString::NormalizationForm_KD))
            if (c.isLetterOrNumber())
                kept += c.toCaseFolded();
        return kept;
    };
    QString typed = folded(patient.name);
    if (patient.birthDate.isValid())
        typed += QStringLiteral("/née:") + patient.birthDate.toString(Qt::ISODate);
    if (const QString number = folded(patient.fileNumber); !number.isEmpty())
        typed += QStringLiteral("/dossier:") + number;
    if (typed.isEmpty())
        return "d:" + drawn;
    return "p:" + digest("tavelor-patient/" + typed.toUtf8());
}

QList<CalendarEvent> StepsThatDoNotApply(const QList<CalendarEvent> &calendar, QDate start,
                                         int children) {
    const auto holds = [](const QList<CalendarEvent> &events, const QString &key) {
        return std::any_of(events.begin(), events.end(),
                           [&key](const CalendarEvent &event) { return event.key == key; });
    };
    QList<CalendarInputs> every{{1, Chorionicity::Undetermined, children}};
    for (const Chorionicity chorionicity : Chorionicities)
        every.append({2, chorionicity, children});
    QList<CalendarEvent> others;
    for (const CalendarInputs &inputs : every)
        for (const CalendarEvent &event : PregnancyCalendar(start, inputs))
            if (!holds(calendar, event.key) && !holds(others, event.key))
                others.append(event);
    return others;
}

int SequenceAt(const QDateTime &stamp) {
    const QDateTime epoch(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    return int(std::max<qint64>(0, epoch.secsTo(stamp) / 60));
}

QByteArray DrawPregnancyKey() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex();
}

QByteArray CalendarIcs(const CalendarExport &calendar) {
    std::unique_ptr<icalcomponent, ComponentFree> file(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(file.get(),
                               icalproperty_new_prodid("-//Tavelor//Calendrier de grossesse//FR"));
    icalcomponent_add_property(file.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(file.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(file.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));

    for (const CalendarEvent &event : calendar.events) {
        if (event.pastOn(calendar.today))
            continue;
        // An obligation still owed, its window over: due now, on the export's day.
        if (event.lateOn(calendar.today)) {
            icalcomponent_add_component(
                file.get(), dayEvent(calendar, uidFor(calendar.pregnancyKey, event.key),
                                     calendar.today, titleOf(event) + LateText(event),
                                     AgeSpanText(calendar.start, event.first, event.last)));
            continue;
        }
        QString description = AgeSpanText(calendar.start, event.first, event.last);
        if (event.first != event.last)
            description +=
                QStringLiteral(" ; à faire avant le ") + ShortDateText(AddDays(event.last, 1));
        icalcomponent_add_component(file.get(),
                                    dayEvent(calendar, uidFor(calendar.pregnancyKey, event.key),
                                             event.first, titleOf(event), description));
        if (event.deadline && event.first != event.last)
            icalcomponent_add_component(
                file.get(),
                dayEvent(calendar,
                         uidFor(calendar.pregnancyKey, event.key + QStringLiteral("/dernier-jour")),
                         event.last, titleOf(event) + QStringLiteral(" : dernier jour"),
                         AgeSpanText(calendar.start, event.last, event.last)));
    }
    for (const CalendarEvent &event : calendar.cancelled) {
        const auto cancel = [&](const QString &key, const QString &summary) {
            icalcomponent *vevent = dayEvent(calendar, uidFor(calendar.pregnancyKey, key),
                                             event.first, summary, QString());
            icalcomponent_add_property(vevent, icalproperty_new_status(ICAL_STATUS_CANCELLED));
            icalcomponent_add_component(file.get(), vevent);
        };
        cancel(event.key, titleOf(event));
        if (event.deadline && event.first != event.last)
            cancel(event.key + QStringLiteral("/dernier-jour"),
                   titleOf(event) + QStringLiteral(" : dernier jour"));
    }
    char *text = icalcomponent_as_ical_string_r(file.get());
    QByteArray ics(text);
    std::free(text);
    return ics;
}

std::optional<QString> WriteCalendarIcs(const CalendarExport &calendar, const QString &path) {
    const QByteArray ics = CalendarIcs(calendar);
    return SaveAtomically(path, [&ics](QIODevice &file) { return file.write(ics) == ics.size(); });
}

} // namespace tavelor
