"""The real program, on an X display with a window manager, driven from outside
(xdotool, wmctrl) and read back through AT-SPI: what only the real event loop,
the window manager, the X keyboard and an unset locale show.

Usage: check_running_program.py PROGRAM (under tests/support/xsession.sh --wm).
Exit 77 (skipped) when the accessibility bus cannot be reached."""
import datetime
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "a11y"))
import desktop  # noqa: E402
from check_a11y import french_long_date  # noqa: E402

failures = []


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail else ''}")
    if not ok:
        failures.append(what)


def alive(program):
    time.sleep(0.5)
    return program.poll() is None


def close_by_window_manager(title):
    subprocess.run(["wmctrl", "-F", "-c", title], check=True, timeout=10)


def open_from_main(chord, title):
    """Presses a shortcut in the main window; the window it opens, or None."""
    desktop.focus(desktop.find_window("Tavelor"))
    desktop.keys(chord)
    return desktop.find_window(title)


def find_text(root, wanted):
    for node in desktop.walk(root):
        try:
            if desktop.text_of(node) == wanted:
                return node
        except Exception:
            continue
    return None


def main():
    binary = sys.argv[1]
    desktop.require_bus()
    # A fresh machine: no locale configured, no desktop opener on the PATH.
    bare_path = tempfile.mkdtemp()
    env = desktop.program_env(LANG="C.UTF-8", LC_ALL=None, LC_MESSAGES=None, LC_TIME=None,
                              LANGUAGE=None, PATH=bare_path, HOME=bare_path)
    program = subprocess.Popen([binary], env=env)
    try:
        app = desktop.find_application({"tavelor", "Tavelor"})
        main_window = desktop.find_window("Tavelor", timeout=20)
        if app is None or main_window is None:
            print("FAIL: the program's window never appeared")
            return 1
        desktop.focus(main_window)

        # French dates although no locale is set.
        desktop.keys("F12")
        conception = desktop.text_box(app, "Date estimée de conception")
        today = datetime.date.today()
        expected = french_long_date(today - datetime.timedelta(days=84 - 14))
        seen = desktop.wait_for(lambda: desktop.text_of(conception), expected)
        check("French conception date under LANG=C.UTF-8", seen == expected, seen)
        panel = next((node for node in desktop.walk(app) if node.name == "Date du jour"), None)
        expected_panel = today.strftime("%d/%m/%Y")
        seen = desktop.wait_for(lambda: panel.description, expected_panel) if panel else None
        check("French date in the status bar", seen == expected_panel, str(seen))

        # Only the key handler lets characters into the entry box.
        entry = desktop.text_box(app, "LCC en millimètres")
        desktop.keys("alt+d", "F2", "4")
        check("a digit is typed", desktop.wait_for(lambda: desktop.text_of(entry), "4") == "4")
        for chord in (["alt+x"], ["alt+l"], ["dead_circumflex", "e"], ["dead_diaeresis", "u"]):
            desktop.keys(*chord)
            seen = desktop.text_of(entry)
            check(f"{' then '.join(chord)} leaves the box unchanged", seen == "4", repr(seen))
        desktop.keys("5")
        seen = desktop.wait_for(lambda: desktop.text_of(entry), "45")
        check("digits still typed after the chords", seen == "45", repr(seen))
        desktop.keys("Return")

        # The print window closed by the window manager: the program goes on.
        desktop.keys("ctrl+p")
        check("Ctrl+P opens the print window", desktop.find_window("Form2") is not None)
        close_by_window_manager("Form2")
        check("print window closed", desktop.window_gone("Form2"))
        check("the program lives after the print window closed", alive(program))
        check("the print window opens again", open_from_main("ctrl+p", "Form2") is not None)
        box = desktop.wait_for(lambda: find_text(app, "DATESConception") is not None, True)
        check("the second opening shows DATESConception", box)
        close_by_window_manager("Form2")
        check("the program lives after the second close", alive(program))

        # F1 with no browser on the machine: the program's own help window.
        help_window = open_from_main("F1", "Manuel de Tavelor")
        check("F1 shows the help window", help_window is not None)
        if help_window:
            desktop.focus(help_window)
            desktop.keys("Escape")
            check("Escape closes the help window", desktop.window_gone("Manuel de Tavelor"))
            check("the program lives after the help window closed", alive(program))
            check("F1 shows it again", open_from_main("F1", "Manuel de Tavelor") is not None)
            close_by_window_manager("Manuel de Tavelor")
            check("the program lives after the window manager closed it", alive(program))

        # The dating sheet, its print preview with no printer installed, and closing
        # both without ending the program.
        sheet = open_from_main("ctrl+d", "Fiche de datation")
        check("Ctrl+D opens the dating sheet", sheet is not None)
        if sheet:
            button = next((node for node in desktop.walk(app)
                           if node.name == "Imprimer la fiche"), None)
            check("the print button is in the accessibility tree", button is not None)
            if button:
                button.queryAction().doAction(0)
                preview = desktop.find_window("Aperçu avant impression — Fiche de datation")
                check("the print preview opens with no printer", preview is not None)
                if preview:
                    close_by_window_manager("Aperçu avant impression — Fiche de datation")
                    check("the preview closes",
                          desktop.window_gone("Aperçu avant impression — Fiche de datation"))
            desktop.focus(desktop.find_window("Fiche de datation"))
            desktop.keys("Escape")
            check("Escape closes the dating sheet", desktop.window_gone("Fiche de datation"))
            check("the program lives after the sheet closed", alive(program))

        # The main window's own close ends the program.
        close_by_window_manager("Tavelor")
        try:
            code = program.wait(10)
        except subprocess.TimeoutExpired:
            code = None
        check("closing the main window ends the program", code == 0, f"exit code {code}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait(5)
    print(f"{len(failures)} failed" if failures else "all end-to-end checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
