#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tavelor {

// The calendar file as it is written: which events, their identifiers and
// words are decided by the calendar's rules (calendarfile.h); writing them as
// iCalendar is libical's, in a module of its own loaded on the first export.

// One all-day event.
struct IcsEvent {
    QByteArray uid;
    QDate day;
    QString summary;
    QString description;
    bool cancelled = false;
};

struct IcsCalendar {
    QDateTime stamp; // DTSTAMP
    int sequence = 0;
    QList<IcsEvent> events;
};

inline constexpr char IcsModule[] = "tavelor_ics";
inline constexpr char IcsWriterName[] = "tavelor_write_ics";
// The module's writer: the calendar as RFC 5545 text into *ics.
using IcsWriter = void (*)(const IcsCalendar *calendar, QByteArray *ics);

} // namespace tavelor
