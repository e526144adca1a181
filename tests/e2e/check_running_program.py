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


def alive(program, app):
    """Alive once it has answered a question asked after the last thing it was sent."""
    try:
        app.childCount
        desktop.find_application({"tavelor", "Tavelor"}, timeout=5)
    except Exception:
        return False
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


def find_named(root, name, role=None):
    for node in desktop.walk(root):
        try:
            if node.name == name and (role is None or node.getRole() == role):
                return node
        except Exception:
            continue
    return None


CLOSE_QUESTION = "Fermer la fiche ? Les saisies seront perdues."


def answer_close_question(app, key):
    """A sheet where something was entered asks before closing; answers with key."""
    asked = desktop.wait_for(lambda: find_named(app, CLOSE_QUESTION) is not None, True)
    if asked:
        desktop.keys(key)
    return asked


def sheet_window_node(app):
    """The sheet's top-level node (a plain widget window, so not always a frame)."""
    for index in range(app.childCount):
        node = app.getChildAtIndex(index)
        if node is not None and node.name == "Fiche de datation":
            return node
    return None


def open_sheet(app, what):
    """Ctrl+D from the main window; the sheet's accessible node, focused, or None."""
    sheet = open_from_main("ctrl+d", "Fiche de datation")
    check(what, sheet is not None)
    if not sheet:
        return None
    desktop.focus(sheet)
    return sheet_window_node(app)


def type_scan_date(keys):
    """Into the scan date field (Alt+H, its label's key), over what it holds, then Tab."""
    desktop.keys("alt+h", "ctrl+a", "Delete", "Home")
    desktop.type_text(keys)
    desktop.keys("Tab")


def extents(node):
    box = node.queryComponent().getExtents(desktop.pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def overlapping(boxes):
    pairs = []
    for i, (name_a, a) in enumerate(boxes):
        for name_b, b in boxes[i + 1:]:
            if (a[0] < b[0] + b[2] and b[0] < a[0] + a[2]
                    and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]):
                pairs.append(f"{name_a} over {name_b}")
    return pairs


def clipped(box, clip):
    """The part of box inside clip, or None."""
    if clip is None:
        return box
    left, top = max(box[0], clip[0]), max(box[1], clip[1])
    right = min(box[0] + box[2], clip[0] + clip[2])
    bottom = min(box[1] + box[3], clip[1] + clip[3])
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def sheet_boxes(sheet):
    """The screen rectangles of the sheet's showing controls (not their parts), as
    much of each as shows: a tab's page scrolls within its area on a small screen,
    so a control shows only within the nodes that hold it."""
    roles = {desktop.pyatspi.ROLE_TEXT, desktop.pyatspi.ROLE_LABEL, desktop.pyatspi.ROLE_TABLE,
             desktop.pyatspi.ROLE_PUSH_BUTTON, desktop.pyatspi.ROLE_SPIN_BUTTON,
             desktop.pyatspi.ROLE_ENTRY}
    boxes = []

    def visit(node, depth=0, clip=None):
        if depth > 10:
            return
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is None:
                continue
            states = child.getState()
            if not states.contains(desktop.pyatspi.STATE_SHOWING):
                continue
            # A control shows only within every node that holds it.
            inner = clipped(extents(child), clip)
            if inner is None:
                continue
            if child.getRole() in roles:
                if inner[2] > 0 and inner[3] > 0:
                    boxes.append((child.name or child.getRoleName(), inner))
                if child.getRole() in (desktop.pyatspi.ROLE_TABLE,
                                       desktop.pyatspi.ROLE_SPIN_BUTTON):
                    continue  # cells and inner editors lie inside by nature
            visit(child, depth + 1, inner)

    visit(sheet)
    return boxes


def check_dating_sheet(app):
    """The sheet driven by the X keyboard: typed dates, a refused date, the notice
    making room, and a reopened sheet starting anew."""
    today = datetime.date.today()
    node = open_sheet(app, "Ctrl+D opens the dating sheet")
    if not node:
        return
    field = desktop.text_box(node, "Date de l'échographie")
    conception = desktop.text_box(node, "Date estimée de conception")
    check("the scan date opens on today", field is not None
          and desktop.text_of(field) == today.strftime("%d/%m/%Y"),
          desktop.text_of(field) if field else "no field")
    for ago in (23, 46, 181):
        day = today - datetime.timedelta(days=ago)
        type_scan_date(day.strftime("%d/%m/%Y"))
        seen = desktop.wait_for(lambda: desktop.text_of(field), day.strftime("%d/%m/%Y"))
        check(f"a scan {ago} days ago is taken as typed", seen == day.strftime("%d/%m/%Y"), seen)
        shown = desktop.text_of(conception)
        check(f"and dated ({ago} days ago)", shown != "", shown)
    tomorrow = (today + datetime.timedelta(days=1)).strftime("%d/%m/%Y")
    type_scan_date(tomorrow)
    check("a date after today is kept", desktop.text_of(field) == tomorrow,
          desktop.text_of(field))
    refusal = desktop.wait_for(
        lambda: find_named(node, "Date postérieure à aujourd'hui") is not None, True)
    check("and refused beside the field", refusal)
    check("with no result shown", desktop.text_of(conception) == "", desktop.text_of(conception))

    # The notice at 84 mm makes room: no control lies over another.
    type_scan_date(today.strftime("%d/%m/%Y"))
    desktop.keys("alt+l", "ctrl+a")
    desktop.type_text("84")
    notice = desktop.wait_for(lambda: find_named(node, "Avertissement") is not None
                              or any("Écart de 4 jours" in (n.name or "")
                                     for n in desktop.walk(node)), True)
    check("the notice shows at 84 mm", notice)
    # The layout settles once the notice has made room.
    pairs = desktop.wait_for(lambda: overlapping(sheet_boxes(node)), [])
    check("no control of the sheet lies over another", not pairs, "; ".join(pairs))

    # The chart says where the point lies. A new installation dates by Robinson,
    # worked here from the published equation: 84 mm is 99 days (14+1), and the
    # point is the measurement the dating rests on.
    lcc = 84
    robinson = round(8.052 * (1.037 * lcc) ** 0.5 + 23.73)
    expected = (f"LCC {lcc},0 mm à {robinson // 7} SA + {robinson % 7} j : "
                "datation sur cette mesure")
    chart = find_named(node, "Courbe de la LCC selon l'âge à l'échographie")
    seen = chart.description if chart else None
    check("the chart describes the point to a screen reader", seen == expected, str(seen))

    # Closed, then opened again: a new dating, scan today.
    type_scan_date((today - datetime.timedelta(days=30)).strftime("%d/%m/%Y"))
    desktop.keys("Escape")
    check("Fermer asks before losing the entries", answer_close_question(app, "alt+o"))
    check("Oui closes the sheet", desktop.window_gone("Fiche de datation"))
    sheet = open_from_main("ctrl+d", "Fiche de datation")
    node = sheet_window_node(app)
    field = desktop.text_box(node, "Date de l'échographie") if node else None
    seen = desktop.text_of(field) if field else None
    check("a reopened sheet starts with the scan today", seen == today.strftime("%d/%m/%Y"),
          str(seen))
    if sheet:
        desktop.focus(sheet)
        desktop.keys("Escape")
        desktop.window_gone("Fiche de datation")


def check_entry_box(app):
    """An empty box and a pasted junk text, from the X keyboard."""
    today = datetime.date.today()
    conception = desktop.text_box(app, "Date estimée de conception")
    desktop.focus(desktop.find_window("Tavelor"))
    desktop.keys("F12")
    at55 = french_long_date(today - datetime.timedelta(days=84 - 14))
    desktop.wait_for(lambda: desktop.text_of(conception), at55)
    entry = desktop.text_box(app, "LCC en millimètres")

    def processed():
        """A sentinel: a digit typed into the box after the keys under test shows
        once the program has handled them; F2 then empties the box again."""
        desktop.keys("alt+d", "7")
        typed = desktop.wait_for(lambda: desktop.text_of(entry), "7")
        desktop.keys("F2")
        return typed == "7" and desktop.wait_for(lambda: desktop.text_of(entry), "") == ""

    desktop.keys("alt+d", "F2", "Tab")
    check("the keys were handled", processed())
    seen = desktop.text_of(conception)
    check("leaving the entry box empty redates nothing", seen == at55, seen)
    desktop.keys("alt+d", "F2", "Return")
    check("the keys were handled", processed())
    seen = desktop.text_of(conception)
    check("Enter on the empty box redates nothing", seen == at55, seen)
    subprocess.run(["xclip", "-selection", "clipboard"], input="LCC: 4x5 mm", text=True,
                   check=True, timeout=10)
    desktop.keys("alt+d", "F2", "shift+Insert")
    seen = desktop.wait_for(lambda: desktop.text_of(entry), "45")
    check("Shift+Insert pastes only what typing lets in", seen == "45", repr(seen))
    desktop.keys("Return")
    at45 = french_long_date(today - datetime.timedelta(days=79 - 14))
    seen = desktop.wait_for(lambda: desktop.text_of(conception), at45)
    check("the pasted 45 commits", seen == at45, seen)


def check_minimise(window):
    """No task-bar button: a minimised main window comes back by itself."""
    hints = subprocess.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], capture_output=True,
                           text=True, timeout=10).stdout
    fields = [int(x, 16) for x in hints.split("=")[1].split(",")] if "=" in hints else []
    decorations = fields[2] if len(fields) > 2 else None
    check("the title bar has no minimise or maximise button",
          decorations is not None and not decorations & (0x20 | 0x40), hints.strip())
    def state():
        return subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True,
                              text=True, timeout=10).stdout

    # Watched from the request on: the window may come back before a read sees it
    # go, so what counts is the state it settles in.
    subprocess.run(["xdotool", "windowminimize", window], check=True, timeout=10)
    seen = [state() for _ in range(5)]
    seen.append(desktop.wait_for(lambda: "Normal" in state(), True))
    check("a minimised main window comes back", seen[-1] is True, " / ".join(
        s.strip() if isinstance(s, str) else str(s) for s in seen))


def locale_texts(binary, lang):
    """The conception date and a dated cell, under this locale."""
    env = desktop.program_env(LANG=lang, LC_ALL=None, LC_TIME=None, LANGUAGE=None)
    program = subprocess.Popen([binary], env=env)
    try:
        app = desktop.find_application({"tavelor", "Tavelor"})
        window = desktop.find_window("Tavelor", timeout=20)
        if app is None or window is None:
            return None
        desktop.focus(window)
        desktop.keys("F12")
        conception = desktop.text_box(app, "Date estimée de conception")
        today = datetime.date.today()
        desktop.wait_for(lambda: desktop.text_of(conception),
                         french_long_date(today - datetime.timedelta(days=70)), timeout=5)
        grid = next((node for node in desktop.walk(app)
                     if node.name == "Dates de la grossesse"
                     and node.getRole() == desktop.pyatspi.ROLE_TABLE), None)
        cell = grid.queryTable().getAccessibleAt(2, 2).name if grid else None
        status = next((node for node in desktop.walk(app) if node.name == "Date du jour"), None)
        texts = (desktop.text_of(conception), cell, status.description if status else None)
        check_new_fields(app, lang)
        return texts
    finally:
        program.kill()
        program.wait(5)


def type_into(chord, keys):
    """Into the field a label's key reaches: select all, type the whole value, Tab."""
    desktop.keys(chord, "ctrl+a")
    desktop.type_text(keys)
    desktop.keys("Tab")


def check_new_fields(app, lang):
    """The dating decision's fields, typed from the X keyboard under this locale."""
    today = datetime.date.today()
    sheet = open_from_main("ctrl+d", "Fiche de datation")
    if not sheet:
        check(f"the sheet opens under {lang}", False)
        return
    desktop.focus(sheet)
    node = sheet_window_node(app)
    # F12 gave 55 mm: Robinson, a new installation's reference, dates the start
    # 71 days ago. A last period 95 days ago with a 39-day cycle starts a day
    # later, so it holds; with the usual 28 days it would be 12 days off and the
    # scan would hold.
    ddr = today - datetime.timedelta(days=70 + 25)
    field = desktop.text_box(node, "Date des dernières règles")
    source = desktop.text_box(node, "Source de la datation retenue")
    patient = desktop.text_box(node, "Patiente")
    if not (field and source and patient):
        check(f"the new fields are in the accessibility tree under {lang}", False)
        return
    desktop.keys("alt+n")
    # The box's key clicks it once its press has been shown: the field opens then.
    desktop.wait_for(lambda: desktop.enabled(field), True)
    type_into("alt+r", ddr.strftime("%d%m%Y"))
    type_into("alt+y", "39")
    type_into("alt+p", "DUPONT Hélène")
    seen = (desktop.wait_for(lambda: desktop.text_of(field), ddr.strftime("%d/%m/%Y")),
            desktop.wait_for(lambda: desktop.text_of(source), "Dernières règles"),
            desktop.wait_for(lambda: desktop.text_of(patient), "DUPONT Hélène"))
    expected = (ddr.strftime("%d/%m/%Y"), "Dernières règles", "DUPONT Hélène")
    check(f"the new fields typed under {lang}", seen == expected, f"{seen} vs {expected}")
    # Her birth date, as people write it: half typed it is refused beside the field
    # and stays as typed; whole, it reads back in full. Then her file number.
    born = desktop.text_box(node, "Date de naissance de la patiente")
    number = desktop.text_box(node, "N° de dossier")
    incomplete = "Date incomplète (jj/mm/aaaa)"
    type_into("alt+e", "2/5/199")
    refused = desktop.wait_for(lambda: find_named(node, incomplete) is not None, True)
    check(f"a birth date half typed is refused under {lang}",
          refused and born is not None and desktop.text_of(born) == "2/5/199",
          desktop.text_of(born) if born else "no field")
    type_into("alt+e", "2/5/1994")
    type_into("alt+i", "2026-118")
    seen = (desktop.wait_for(lambda: desktop.text_of(born), "02/05/1994") if born else None,
            desktop.wait_for(lambda: find_named(node, incomplete) is None, True),
            desktop.wait_for(lambda: desktop.text_of(number), "2026-118") if number else None)
    check(f"a birth date and a file number typed under {lang}",
          seen == ("02/05/1994", True, "2026-118"), repr(seen))
    # A head circumference typed the same way reads back in French form, and twins
    # get their chorionicity from the keyboard.
    head = desktop.text_box(node, "Périmètre céphalique en millimètres")
    type_into("alt+q", "170")
    seen = desktop.wait_for(lambda: desktop.text_of(head), "170,0") if head else None
    check(f"a head circumference typed under {lang}", seen == "170,0", repr(seen))
    desktop.keys("alt+g")
    desktop.wait_for(lambda: find_named(node, "Non déterminée") is not None, True)
    desktop.keys("Tab", "Up")
    picked = desktop.wait_for(
        lambda: find_named(node, "Monochoriale monoamniotique") is not None, True)
    check(f"the chorionicity chosen under {lang}", picked)
    # Escape asks first; Enter takes the default, Non, and nothing is lost.
    desktop.keys("Escape")
    check(f"Escape asks before losing a typed last period ({lang})",
          answer_close_question(app, "Return"))
    kept = desktop.wait_for(lambda: find_named(app, CLOSE_QUESTION) is None, True)
    check(f"Non keeps the sheet and its entries ({lang})",
          kept and desktop.text_of(field) == ddr.strftime("%d/%m/%Y"), desktop.text_of(field))
    desktop.focus(sheet)
    desktop.keys("Escape")
    answer_close_question(app, "alt+o")
    check(f"Oui closes the sheet ({lang})", desktop.window_gone("Fiche de datation"))


def check_sheet_before_any_length(app):
    """Ctrl+D before any length was set: nothing made up; a length typed as
    measured, with its decimal comma."""
    node = open_sheet(app, "the sheet opens before any length")
    if not node:
        return
    lcc = desktop.text_box(node, "LCC en millimètres à l'échographie")
    check("its length is not measured", lcc is not None and desktop.text_of(lcc) == "",
          desktop.text_of(lcc) if lcc else "no field")
    asks = desktop.wait_for(lambda: find_named(
        node, "Saisir une LCC, une DDR ou une date de conception assistée") is not None, True)
    check("it asks for a length, a last period or an assisted conception", asks)
    # 8,5 mm stays 8,5, not 85: under Robinson's 10 mm it cannot date, and says so.
    desktop.keys("alt+l", "ctrl+a")
    desktop.type_text("8,5")
    desktop.keys("Tab")
    seen = desktop.wait_for(lambda: desktop.text_of(lcc), "8,5")
    check("8,5 typed stays 8,5 mm", seen == "8,5", repr(seen))
    outside = desktop.wait_for(lambda: any(
        (n.name or "").startswith("LCC hors du domaine de Robinson") for n in desktop.walk(node)),
        True)
    check("and is read as 8,5 mm", outside)
    desktop.keys("Escape")
    answer_close_question(app, "alt+o")
    check("Oui closes the unmeasured sheet", desktop.window_gone("Fiche de datation"))


def check_wheel_and_main_close(app):
    """The wheel over a field without the focus changes nothing; closing the main
    window while the sheet holds entries asks the sheet's question first."""
    node = open_sheet(app, "the sheet opens for the wheel")
    if not node:
        return
    lcc = desktop.text_box(node, "LCC en millimètres à l'échographie")
    head = desktop.text_box(node, "Périmètre céphalique en millimètres")
    patient = desktop.text_box(node, "Patiente")
    if not (lcc and head and patient):
        check("the sheet's fields are in the accessibility tree", False)
        return
    before = desktop.text_of(lcc)
    type_into("alt+p", "DUPONT")
    desktop.keys("alt+p", "End")
    for field in (lcc, head):
        x, y, width, height = extents(field)
        desktop.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        desktop.xdotool("click", "--repeat", "3", "--delay", "60", "4")
    # Keys are read after the wheel's events: once this letter shows, the wheel
    # has been handled.
    desktop.type_text("Z")
    desktop.wait_for(lambda: desktop.text_of(patient), "DUPONTZ")
    seen = (desktop.text_of(lcc), desktop.text_of(head))
    check("the wheel over a field without the focus changes nothing", seen == (before, ""),
          repr(seen))
    # The title bar's close on the main window: the sheet's question, Non keeps both.
    close_by_window_manager("Tavelor")
    check("closing the main window asks the sheet's question",
          answer_close_question(app, "Return"))
    kept = desktop.wait_for(lambda: find_named(app, CLOSE_QUESTION) is None, True)
    check("Non keeps both windows and the entries",
          kept and desktop.find_window("Tavelor", timeout=2) is not None
          and desktop.find_window("Fiche de datation", timeout=2) is not None
          and desktop.text_of(patient) == "DUPONTZ", desktop.text_of(patient))
    desktop.focus(desktop.find_window("Fiche de datation"))
    desktop.keys("Escape")
    answer_close_question(app, "alt+o")
    check("Oui closes the sheet after the wheel", desktop.window_gone("Fiche de datation"))


def check_locales(binary):
    today = datetime.date.today()
    ddg = today - datetime.timedelta(days=70)
    nine_months = ddg.replace(year=ddg.year + (ddg.month + 9 - 1) // 12,
                              month=(ddg.month + 9 - 1) % 12 + 1, day=1)
    last = (nine_months.replace(month=nine_months.month % 12 + 1, day=1)
            - datetime.timedelta(days=1)) if nine_months.month != 12 else nine_months.replace(day=31)
    term = nine_months.replace(day=min(ddg.day, last.day))
    expected = (french_long_date(ddg), term.strftime("%d/%m/%Y"), today.strftime("%d/%m/%Y"))
    for lang in ("fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "ar_EG.UTF-8", "C.UTF-8"):
        seen = locale_texts(binary, lang)
        check(f"French dates under LANG={lang}", seen == expected, f"{seen} vs {expected}")


def main():
    binary = sys.argv[1]
    desktop.require_bus()
    check_locales(binary)
    # A fresh machine: no locale configured, no desktop opener on the PATH.
    bare_path = tempfile.mkdtemp()
    # ... and no print service: whatever queues this machine has stay out of it.
    env = desktop.program_env(LANG="C.UTF-8", LC_ALL=None, LC_MESSAGES=None, LC_TIME=None,
                              LANGUAGE=None, PATH=bare_path, HOME=bare_path,
                              CUPS_SERVER=os.path.join(bare_path, "no-print-service.sock"))
    program, app, main_window = desktop.start_program(binary, env)
    try:
        if app is None:
            return 1
        desktop.focus(main_window)
        check_sheet_before_any_length(app)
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
            # The digit typed at the end after the chord is the sentinel: once it
            # shows, the chord was handled, and anything it let in would show too.
            desktop.keys(*chord, "End", "5")
            seen = desktop.wait_for(lambda: desktop.text_of(entry), "45")
            check(f"{' then '.join(chord)} leaves the box unchanged", seen == "45", repr(seen))
            desktop.keys("BackSpace")
            desktop.wait_for(lambda: desktop.text_of(entry), "4")
        desktop.keys("End", "5")
        seen = desktop.wait_for(lambda: desktop.text_of(entry), "45")
        check("digits still typed after the chords", seen == "45", repr(seen))
        desktop.keys("Return")

        # The print window closed by the window manager: the program goes on.
        desktop.keys("ctrl+p")
        check("Ctrl+P opens the print window", desktop.find_window("Form2") is not None)
        close_by_window_manager("Form2")
        check("print window closed", desktop.window_gone("Form2"))
        check("the program lives after the print window closed", alive(program, app))
        check("the print window opens again", open_from_main("ctrl+p", "Form2") is not None)
        box = desktop.wait_for(lambda: find_text(app, "DATESConception") is not None, True)
        check("the second opening shows DATESConception", box)
        close_by_window_manager("Form2")
        check("the program lives after the second close", alive(program, app))
        form2 = open_from_main("ctrl+p", "Form2")
        if form2:
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", form2], capture_output=True,
                text=True, timeout=10).stdout.split())
            x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                    text=True, timeout=10).stdout.split()
            inside = x >= 0 and y >= 0 and x + w <= int(screen[0]) and y + h <= int(screen[1])
            check("the print window opens within the screen", inside,
                  f"{x},{y} {w}x{h} on {' x '.join(screen)}")
            desktop.focus(form2)
            desktop.keys("Escape")
            check("Escape closes the print window", desktop.window_gone("Form2"))
        else:
            check("the print window opens a third time", False)

        # F1 with no browser on the machine: the program's own help window.
        help_window = open_from_main("F1", "Manuel de Tavelor")
        check("F1 shows the help window", help_window is not None)
        if help_window:
            desktop.focus(help_window)
            desktop.keys("Escape")
            check("Escape closes the help window", desktop.window_gone("Manuel de Tavelor"))
            check("the program lives after the help window closed", alive(program, app))
            check("F1 shows it again", open_from_main("F1", "Manuel de Tavelor") is not None)
            close_by_window_manager("Manuel de Tavelor")
            check("the program lives after the window manager closed it", alive(program, app))

        check_minimise(main_window)
        check_entry_box(app)
        check_dating_sheet(app)

        # The dating sheet's print with no printer installed: a word in French, no
        # file written behind the user's back, and closing without ending the program.
        sheet = open_from_main("ctrl+d", "Fiche de datation")
        check("Ctrl+D opens the dating sheet", sheet is not None)
        if sheet:
            button = next((node for node in desktop.walk(app)
                           if node.name == "Imprimer la fiche"), None)
            check("the print button is in the accessibility tree", button is not None)
            if button:
                notice = "Aucune imprimante n'est installée : utilisez « Exporter en PDF… »"
                button.queryAction().doAction(0)
                said = desktop.wait_for(lambda: find_named(app, notice) is not None, True)
                check("with no printer, Imprimer… says so in French", said)
                if said:
                    desktop.keys("Return")
                    desktop.wait_for(lambda: find_named(app, notice) is None, True)
                check("and writes no file of its own",
                      not os.path.exists(os.path.join(bare_path, "print.pdf")),
                      ", ".join(os.listdir(bare_path)))
            desktop.focus(desktop.find_window("Fiche de datation"))
            desktop.keys("Escape")
            check("Escape closes the dating sheet", desktop.window_gone("Fiche de datation"))
            check("the program lives after the sheet closed", alive(program, app))

        check_wheel_and_main_close(app)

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
