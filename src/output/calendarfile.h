#pragma once

#include "core/pregnancycalendar.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavelor {

// What identifies one patient's pregnancy in her calendar, never her name: a
// digest of the typed name when there is one, else a key drawn when the sheet
// opened. The same patient keeps her events across re-datings and re-exports;
// two patients with the same start of pregnancy do not share them.
QByteArray PregnancyKey(const QString &patient, const QByteArray &drawn);
// A fresh key for a sheet with no name typed.
QByteArray DrawPregnancyKey();

// One export of the calendar.
struct CalendarExport {
    QList<CalendarEvent> events;
    QDate start;
    QDate today;     // steps over before it are left out
    QDateTime stamp; // DTSTAMP
    QByteArray pregnancyKey;
    int sequence = 0; // RFC 5545 SEQUENCE: one more at each export of the same pregnancy
    // Steps an earlier export gave that no longer apply (twins dated again as one
    // fetus): sent again as cancelled, so that a calendar drops them.
    QList<CalendarEvent> cancelled;
};

// The pregnancy's calendar as an iCalendar file (RFC 5545), for any phone or
// desktop calendar: each step still to come is one transparent all-day event on
// its first day, its window in weeks and "à faire avant le …" as DESCRIPTION;
// a deadline also gets an event on its last day. UIDs come from the pregnancy
// key and the step, so a new export replaces the events instead of adding
// copies. No patient name goes into it.
QByteArray CalendarIcs(const CalendarExport &calendar);

// Writes it atomically; on failure gives the cause as one French sentence.
std::optional<QString> WriteCalendarIcs(const CalendarExport &calendar, const QString &path);

} // namespace tavelor
