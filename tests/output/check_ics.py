"""Reads iCalendar files with an independent parser (python3-icalendar).

check_ics.py FILE.ics EXPECTED.tsv
    Compares the file's events with the expected ones, one per TSV line: SUMMARY,
    DTSTART (ISO), DESCRIPTION, STATUS (empty unless cancelled). Prints the UIDs,
    one a line; exit 1 on any difference.
check_ics.py --uids FILE.ics
    Prints the UIDs, one a line.
check_ics.py --import FILE.ics [FILE.ics ...]
    Imports the files in order as a calendar client keeps events: by UID, a
    higher or equal SEQUENCE replacing what it had, a cancelled event removed.
    Prints what is left, "SUMMARY<TAB>DTSTART" a line, sorted."""
import datetime
import sys

import icalendar


def events_of(path):
    with open(path, "rb") as handle:
        calendar = icalendar.Calendar.from_ical(handle.read())
    if str(calendar.get("VERSION")) != "2.0":
        raise SystemExit(f"FAIL VERSION {calendar.get('VERSION')}")
    return [c for c in calendar.walk() if c.name == "VEVENT"]


def check(path, expected_path):
    with open(expected_path, encoding="utf-8") as handle:
        expected = [line.rstrip("\n").split("\t") for line in handle if line.strip()]
    events = events_of(path)
    failures = []
    if len(events) != len(expected):
        failures.append(f"{len(events)} events, expected {len(expected)}")
    uids = []
    for event, (title, first, description, status) in zip(events, expected):
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        # All-day events of one day: dates, not times, DTEND the day after.
        if isinstance(start, datetime.datetime) or isinstance(end, datetime.datetime):
            failures.append(f"{title}: not an all-day event")
        elif end - start != datetime.timedelta(days=1):
            failures.append(f"{title}: {start} to {end}, not one day")
        if str(event.get("SUMMARY")) != title:
            failures.append(f"SUMMARY {event.get('SUMMARY')!r}, expected {title!r}")
        if start.isoformat() != first:
            failures.append(f"{title}: DTSTART {start}, expected {first}")
        if status != "CANCELLED" and str(event.get("DESCRIPTION")) != description:
            failures.append(f"{title}: DESCRIPTION {event.get('DESCRIPTION')!r}")
        if str(event.get("STATUS", "")) != status:
            failures.append(f"{title}: STATUS {event.get('STATUS')!r}, expected {status!r}")
        if str(event.get("TRANSP")) != "TRANSPARENT":
            failures.append(f"{title}: not transparent")
        if event.get("DTSTAMP") is None or event.get("SEQUENCE") is None:
            failures.append(f"{title}: no DTSTAMP or SEQUENCE")
        uids.append(str(event.get("UID")))
    if len(set(uids)) != len(uids):
        failures.append("UIDs repeat")
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    print("\n".join(uids))
    return 1 if failures else 0


def import_all(paths):
    kept = {}
    for path in paths:
        for event in events_of(path):
            uid = str(event.get("UID"))
            sequence = int(event.get("SEQUENCE", 0))
            if uid in kept and kept[uid][0] > sequence:
                continue
            if str(event.get("STATUS", "")) == "CANCELLED":
                kept.pop(uid, None)
            else:
                kept[uid] = (sequence, str(event.get("SUMMARY")),
                             event.decoded("DTSTART").isoformat())
    print("\n".join(sorted(f"{summary}\t{start}" for _, summary, start in kept.values())))
    return 0


def main():
    if sys.argv[1] == "--uids":
        print("\n".join(str(event.get("UID")) for event in events_of(sys.argv[2])))
        return 0
    if sys.argv[1] == "--import":
        return import_all(sys.argv[2:])
    return check(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
