#!/usr/bin/python3
"""In the real window, imports a keyword file whose read never answers, and times Quit.

Run inside guidrive's session.sh (run.sh does it):
    quit_while_reading.py BINARY SHARE HOME SCENARIO

SCENARIO is one of
    quit-with-sheet     the reading sheet shows; Quit is chosen from the menu while it is up
    cancel-then-quit    the reading sheet shows; Cancel brings back the window with nothing
                        imported; then Quit
    quit-before-sheet   Quit right after the file was chosen, before the sheet shows

HOME holds the program's data and settings; the first run makes a library of one app with one
keyword there. Prints one line per step; the last says how long the program took to end after Quit.
"""
import os
import re
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, "/work/shared/tools/guidrive")
import drive as gd  # noqa: E402

APP_NAME = "Lumo"
QUIT_LIMIT = 30  # seconds; a program still running then has failed the check


def program_env(home):
    return dict(os.environ, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
                XDG_CACHE_HOME=home + "/cache")


def launch(binary, home):
    proc, app = gd.launch([binary], re.compile("(?i)kestravo"), timeout=60, env=program_env(home))
    return proc, app, gd.wait_window(app, "frame", timeout=30)


def seed(binary, home):
    """A library of one app with one tracked keyword, selected: what the import needs."""
    database = home + "/data/Kestravo/kestravo.sqlite"
    if not os.path.exists(database):
        proc, app, _ = launch(binary, home)
        gd.pick_menu(app, "Kestravo", "Quit Kestravo")
        proc.wait(QUIT_LIMIT)
    with sqlite3.connect(database) as db:
        db.executescript(f"""
            INSERT OR IGNORE INTO app (id, name, developerName, isOwn, createdAt, platform)
                VALUES (100001, '{APP_NAME}', 'Lumo Labs', 1, '2025-01-01 00:00:00.000', 'iphone');
            INSERT OR IGNORE INTO appCountry VALUES (100001, 'us');
            INSERT OR IGNORE INTO keyword (id, term, createdAt) VALUES (1, 'photo editor', '2025-01-01 00:00:00.000');
            INSERT OR IGNORE INTO tracked (appId, keywordId, country, addedAt)
                VALUES (100001, 1, 'us', '2025-01-01 00:00:00.000');
        """)
    settings = home + "/config/Kestravo/Kestravo.conf"
    text = open(settings).read()
    if "selectedAppID" not in text:
        open(settings, "w").write(text.replace("[General]\n", "[General]\nKestravo.selectedAppID=100001\n", 1))


def choose_file(app, window, path):
    """More menu > Import Keywords..., then the file's path in the open panel."""
    gd.press(gd.find(window, "push button", "More keyword actions"))
    # The pop-up menu is not on the bus in Qt 6.4: the keyboard picks the item by its place.
    menu_item = 6
    time.sleep(0.5)  # the pop-up takes the keyboard once mapped; nothing on the bus says when
    for _ in range(menu_item):
        gd.key("Down")
    gd.key("Return")
    panel = gd.wait_window(app, "dialog", "Import Keywords...", timeout=15)
    gd.type_text(gd.find(panel, "text", re.compile("(?i)file name")), path, via="keys")
    gd.key("Return")
    gd.wait_gone(panel)
    return time.monotonic()


def dialogs(app):
    return [w.name for w in app if w.getRoleName() in ("dialog", "alert")]


def quit_and_time(proc, app, window):
    start = time.monotonic()
    gd.pick_menu(app, "Kestravo", "Quit Kestravo")
    try:
        gd.wait_gone(window, timeout=QUIT_LIMIT)
        print("window gone %.2f s after Quit" % (time.monotonic() - start))
    except gd.GuiError:
        print("window still shown %d s after Quit" % QUIT_LIMIT)
    try:
        code = proc.wait(QUIT_LIMIT)
        print("RESULT program ended %.2f s after Quit, exit code %d" % (time.monotonic() - start, code))
        return True
    except subprocess.TimeoutExpired:
        print("RESULT program still running %d s after Quit" % QUIT_LIMIT)
        proc.kill()
        proc.wait()
        return False


def main():
    binary, share, home, scenario = sys.argv[1:5]
    seed(binary, home)
    proc, app, window = launch(binary, home)
    gd.wait_window(app, "frame", re.compile("^" + APP_NAME), timeout=30)
    hung = "%s/keywords-%s-%d.csv" % (share, scenario, time.time_ns())
    chosen = choose_file(app, window, hung)
    if scenario == "quit-before-sheet":
        print("quitting %.2f s after the file was chosen" % (time.monotonic() - chosen))
        return quit_and_time(proc, app, window)

    reading = "Reading \u201c%s\u201d\u2026" % os.path.basename(hung)
    sheet = gd.wait_window(app, "dialog", reading, timeout=10)
    print("sheet %r shown %.2f s after the file was chosen" % (sheet.name, time.monotonic() - chosen))
    cancel = gd.find(sheet, "push button", "Cancel")
    gd.screenshot(os.path.join(home, "sheet-%s.png" % scenario))
    if scenario == "cancel-then-quit":
        gd.press(cancel)
        gd.wait_gone(sheet)
        print("Cancel closed the sheet; windows besides the main one: %s" % dialogs(app))
        gd.find(window, "push button", "More keyword actions")
    return quit_and_time(proc, app, window)


if __name__ == "__main__":
    sys.exit(0 if main() else 1)
