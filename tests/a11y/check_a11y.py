"""Reads the window's results through the accessibility tree, as a screen reader
would: starts the real program on an X display, presses F12 with xdotool, then
checks the age and conception-date texts announced through AT-SPI.

Exit 77 (skipped) when the accessibility bus cannot be reached."""
import datetime
import os
import subprocess
import sys
import time

SKIP = 77
WEEKDAYS = ["lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"]
MONTHS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
          "septembre", "octobre", "novembre", "décembre"]

try:
    import pyatspi
except ImportError as error:
    print(f"SKIPPED: pyatspi is not available ({error})")
    sys.exit(SKIP)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find_application(names, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name in names:
                return app
        time.sleep(0.2)
    return None


def text_box(app, name):
    """The editable box with this accessible name (its label carries the same name)."""
    for node in walk(app):
        if node.name == name and node.getRole() != pyatspi.ROLE_LABEL:
            try:
                node.queryText()
                return node
            except NotImplementedError:
                continue
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def main():
    binary = sys.argv[1]
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:
        print(f"SKIPPED: the accessibility bus cannot start ({error})")
        return SKIP

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
    env.pop("QT_SCALE_FACTOR", None)
    program = subprocess.Popen([binary], env=env)
    try:
        app = find_application({"tavelor", "Tavelor"}, 20)
        if app is None:
            print("FAIL: the program never appeared in the accessibility tree")
            return 1
        age = text_box(app, "Âge gestationnel")
        conception = text_box(app, "Date estimée de conception")
        if age is None or conception is None:
            print("FAIL: result boxes not found by their accessible names")
            return 1

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^Tavelor$"], capture_output=True, text=True, timeout=20,
                                env=env).stdout.split()
        if not window:
            print("FAIL: no visible window")
            return 1
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True, env=env)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "F12"], check=True, env=env)

        day = datetime.date.today() - datetime.timedelta(days=84 - 14)
        expected_date = f"{WEEKDAYS[day.weekday()]} {day.day:02d} {MONTHS[day.month - 1]} {day.year}"
        expected_age = "12 sem. d'améno."
        deadline = time.time() + 10
        seen = ("", "")
        while time.time() < deadline:
            seen = (text_of(age), text_of(conception))
            if seen == (expected_age, expected_date):
                print(f"read through AT-SPI: age '{seen[0]}', conception '{seen[1]}'")
                return 0
            time.sleep(0.2)
        print(f"FAIL: read {seen!r}, expected {(expected_age, expected_date)!r}")
        return 1
    finally:
        program.terminate()
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    sys.exit(main())
