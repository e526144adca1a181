#pragma once

#include "core/pregnancycalendar.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavelor {

// The pregnancy's calendar as an iCalendar file (RFC 5545), for any phone or
// desktop calendar: one all-day event per step (DTEND the day after its last
// day), its title as SUMMARY, its window in weeks as DESCRIPTION. Each UID
// depends only on the start of pregnancy and the step, so exporting again for
// the same pregnancy replaces the events instead of adding copies. No patient
// name goes into it. stamp is the day of the export (DTSTAMP, at 00:00 UTC): the
// file depends on nothing else, not on the time zone.
QByteArray CalendarIcs(const QList<CalendarEvent> &events, QDate start, QDate stamp);

// Writes it atomically; on failure gives the cause as one French sentence.
std::optional<QString> WriteCalendarIcs(const QList<CalendarEvent> &events, QDate start,
                                        QDate stamp, const QString &path);

} // namespace tavelor
