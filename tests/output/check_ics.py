"""Reads an iCalendar file with an independent parser (python3-icalendar) and
compares it with the steps the program's core gave, one per line of a TSV file:
title, first day, last day, window (ISO dates).

Usage: check_ics.py FILE.ics EXPECTED.tsv. Prints the UIDs, one a line; exit 1 on
any difference."""
import datetime
import sys

import icalendar


def main():
    with open(sys.argv[1], "rb") as handle:
        calendar = icalendar.Calendar.from_ical(handle.read())
    with open(sys.argv[2], encoding="utf-8") as handle:
        expected = [line.rstrip("\n").split("\t") for line in handle if line.strip()]
    failures = []
    if str(calendar.get("VERSION")) != "2.0":
        failures.append(f"VERSION {calendar.get('VERSION')}")
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    if len(events) != len(expected):
        failures.append(f"{len(events)} events, expected {len(expected)}")
    uids = []
    for event, (title, first, last, window) in zip(events, expected):
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        # All-day events: dates, not times, and DTEND the day after the last day.
        if isinstance(start, datetime.datetime) or isinstance(end, datetime.datetime):
            failures.append(f"{title}: not an all-day event")
        if str(event.get("SUMMARY")) != title:
            failures.append(f"SUMMARY {event.get('SUMMARY')!r}, expected {title!r}")
        if start.isoformat() != first:
            failures.append(f"{title}: DTSTART {start}, expected {first}")
        if (end - datetime.timedelta(days=1)).isoformat() != last:
            failures.append(f"{title}: DTEND {end}, expected the day after {last}")
        if str(event.get("DESCRIPTION")) != window:
            failures.append(f"{title}: DESCRIPTION {event.get('DESCRIPTION')!r}")
        if event.get("DTSTAMP") is None:
            failures.append(f"{title}: no DTSTAMP")
        uids.append(str(event.get("UID")))
    if len(set(uids)) != len(uids):
        failures.append("UIDs repeat")
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    print("\n".join(uids))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
