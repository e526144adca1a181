"""Reads the window's results through the accessibility tree, as a screen reader
would: starts the real program on an X display, presses F12 with xdotool, then
checks the age and conception-date texts announced through AT-SPI, and reads a
cell of the dates grid through the table interface.

Exit 77 (skipped) when the accessibility bus cannot be reached."""
import datetime
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402

WEEKDAYS = ["lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"]
MONTHS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
          "septembre", "octobre", "novembre", "décembre"]


def french_long_date(day):
    return f"{WEEKDAYS[day.weekday()]} {day.day:02d} {MONTHS[day.month - 1]} {day.year}"


def main():
    binary = sys.argv[1]
    desktop.require_bus()
    env = desktop.program_env(LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
    program = subprocess.Popen([binary], env=env)
    try:
        app = desktop.find_application({"tavelor", "Tavelor"})
        if app is None:
            print("FAIL: the program never appeared in the accessibility tree")
            return 1
        age = desktop.text_box(app, "Âge gestationnel")
        conception = desktop.text_box(app, "Date estimée de conception")
        if age is None or conception is None:
            print("FAIL: result boxes not found by their accessible names")
            return 1

        window = desktop.find_window("Tavelor", timeout=20)
        if not window:
            print("FAIL: no visible window")
            return 1
        desktop.focus(window)
        desktop.keys("F12")

        day = datetime.date.today() - datetime.timedelta(days=84 - 14)
        expected = ("12 sem. d'améno.", french_long_date(day))
        seen = desktop.wait_for(lambda: (desktop.text_of(age), desktop.text_of(conception)),
                                expected)
        if seen != expected:
            print(f"FAIL: read {seen!r}, expected {expected!r}")
            return 1
        print(f"read through AT-SPI: age '{seen[0]}', conception '{seen[1]}'")
        return check_grid(app)
    finally:
        program.terminate()
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()


def check_grid(app):
    grid = next((node for node in desktop.walk(app)
                 if node.name == "Dates de la grossesse"
                 and node.getRole() == desktop.pyatspi.ROLE_TABLE), None)
    if grid is None:
        print("FAIL: the dates grid is not exposed as a table")
        return 1
    table = grid.queryTable()
    if (table.nRows, table.nColumns) != (10, 4):
        print(f"FAIL: the grid has {table.nRows} rows and {table.nColumns} columns")
        return 1
    cell = table.getAccessibleAt(5, 1)
    read = (table.getAccessibleAt(5, 0).name, cell.description)
    if read != ("Nuque (12)", "Nuque (12), Au + tôt") or not re.fullmatch(
            r"\d\d/\d\d/\d{4}", cell.name):
        print(f"FAIL: grid cell read as {cell.name!r}, {read!r}")
        return 1
    print(f"read through AT-SPI: grid cell '{cell.name}' ({cell.description})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
