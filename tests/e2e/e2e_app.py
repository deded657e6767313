#!/usr/bin/env python3
"""Drives the real QuillBay window on an X server with xdotool and reads it over AT-SPI,
the way a user and a screen reader meet it. Started by run_e2e.sh inside a private D-Bus
session; exits non-zero with a message on the first failed check."""
import json
import os
import subprocess
import sys
import time

import pyatspi

APP = os.environ["QB_E2E_APP"]
DATA = os.environ["QB_E2E_DATA"]

INTERACTIVE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST_ITEM,
}
BUTTON_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                pyatspi.ROLE_RADIO_BUTTON}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:  # the tree changes under us while the app rebuilds
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout.strip()


# --- AT-SPI -------------------------------------------------------------------------------

def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "QuillBay":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, include_hidden=False):
    if node is None:
        return
    if not include_hidden and node.getRoleName() != "application" and not showing(node):
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), include_hidden)


def find(name=None, role=None, contains=None, root=None):
    for node in walk(root or application()):
        if role is not None and node.getRole() != role:
            continue
        if name is not None and node.name != name:
            continue
        if contains is not None and contains not in (node.name or ""):
            continue
        return node
    return None


def find_all(role=None, root=None):
    return [n for n in walk(root or application()) if role is None or n.getRole() == role]


def centre(node):
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.x + ext.width // 2, ext.y + ext.height // 2


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def audit(where):
    """Every showing interactive node has a name, every button a press action."""
    problems = []
    for node in walk(application()):
        role = node.getRole()
        if role not in INTERACTIVE_ROLES:
            continue
        if not (node.name or "").strip():
            parent = node.parent
            problems.append("%s without a name (in %s '%s')" % (
                node.getRoleName(), parent.getRoleName() if parent else "?",
                parent.name if parent else ""))
        if role in BUTTON_ROLES and not actions(node):
            problems.append("%s '%s' has no action" % (node.getRoleName(), node.name))
    check(not problems, where + ": " + "; ".join(sorted(set(problems))))


# --- input --------------------------------------------------------------------------------

def click(node):
    x, y = centre(node)
    xdotool("mousemove", "--sync", x, y)
    time.sleep(0.05)
    xdotool("click", 1)
    time.sleep(0.15)


def key(*keys):
    xdotool("key", "--clearmodifiers", *keys)
    time.sleep(0.2)


def type_text(text):
    xdotool("type", "--delay", 15, text)
    time.sleep(0.2)


def drag(source, target):
    sx, sy = centre(source)
    tx, ty = centre(target)
    xdotool("mousemove", "--sync", sx, sy)
    xdotool("mousedown", 1)
    # Qt starts a drag once the pointer has moved past the drag distance.
    for step in range(1, 11):
        xdotool("mousemove", "--sync", sx + (tx - sx) * step // 10, sy + (ty - sy) * step // 10)
        time.sleep(0.03)
    time.sleep(0.2)
    xdotool("mousemove", "--sync", tx, ty + 1)
    time.sleep(0.2)
    xdotool("mouseup", 1)
    time.sleep(0.4)


def read_data():
    with open(DATA, encoding="utf-8") as f:
        return json.load(f)


def main():
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    time.sleep(1.0)
    app = subprocess.Popen([APP])
    try:
        scenario(app)
    except Failure as failure:
        print("E2E FAILED:", failure, file=sys.stderr)
        subprocess.run(["import", "-window", "root", "/tmp/quillbay_e2e_failure.png"])
        print("screenshot: /tmp/quillbay_e2e_failure.png", file=sys.stderr)
        return 1
    finally:
        if app.poll() is None:
            app.kill()
        bus.terminate()
    print("e2e: all checks passed")
    return 0


def main_window_id():
    out = xdotool("search", "--onlyvisible", "--name", "^QuillBay$")
    return out.split()[0]


def stacking():
    """Top-level window ids, top-most first."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    return [int(line.split()[0], 16) for line in tree.splitlines() if line.strip().startswith("0x")]


def list_items(root=None):
    return [n for n in find_all(pyatspi.ROLE_LIST_ITEM, root) if n.name]


def note_items():
    notes = find(name="Notes", role=pyatspi.ROLE_LIST)
    return list_items(notes) if notes is not None else []


def scenario(app):
    data = read_data()
    folders = {f["name"]: f["id"] for f in data["folders"]}
    wait_for(application, "the application on the accessibility bus")
    wait_for(lambda: find(name="Close", role=pyatspi.ROLE_PUSH_BUTTON), "the title bar")
    wait_for(lambda: len(note_items()) > 5, "the first note cards")
    window = main_window_id()
    xdotool("windowfocus", window)
    audit("main window")

    # A new note with a title and a body.
    key("ctrl+n")
    title_field = wait_for(lambda: find(role=pyatspi.ROLE_TEXT, name="Note title"), "the title field")
    click(title_field)
    key("ctrl+a")
    type_text("Typed by the end-to-end test")
    body = wait_for(lambda: find(role=pyatspi.ROLE_TEXT, name="Note body"), "the body field")
    click(body)
    type_text("Body line one")

    # One card onto a folder tile, another onto the trash bin.
    cards = note_items()
    moved, trashed = cards[2], cards[3]
    moved_title, trashed_title = moved.name.split(",")[0], trashed.name.split(",")[0]
    tile = wait_for(lambda: find(contains="Personal,", role=pyatspi.ROLE_PUSH_BUTTON), "the Personal tile")
    drag(moved, tile)
    trashed = wait_for(lambda: next(c for c in note_items() if c.name.startswith(trashed_title)), "the second card")
    trash = wait_for(lambda: find(contains="Trash Bin,", role=pyatspi.ROLE_PUSH_BUTTON), "the trash bin")
    drag(trashed, trash)

    # Search and clear.
    search = wait_for(lambda: find(role=pyatspi.ROLE_TEXT, contains="Search notes"), "the search field")
    before = len(note_items())
    click(search)
    type_text("Note 0007")
    wait_for(lambda: len(note_items()) == 1, "one search result")
    key("ctrl+a", "BackSpace")
    wait_for(lambda: len(note_items()) >= min(before, 5), "the list after clearing the search")

    # The command palette and the settings dialog open and close from the keyboard.
    xdotool("windowfocus", window)
    key("ctrl+k")
    wait_for(lambda: find(role=pyatspi.ROLE_TEXT, contains="Type a command"), "the palette")
    audit("command palette")
    key("Escape")
    key("ctrl+comma")
    wait_for(lambda: find(name="Settings"), "the settings dialog")
    audit("settings dialog")
    key("Escape")

    # A second start on the same data raises this window and leaves at once. Without a
    # window manager the X server keeps the focus where it is, so "raised" is read from the
    # stacking order: another window is put on top first.
    cover = subprocess.Popen(["xmessage", "-geometry", "+0+0", "covering the window"],
                             stderr=subprocess.DEVNULL)
    try:
        cover_id = int(wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^xmessage$"),
                                "the covering window").split()[0])
        above = lambda top, below: stacking().index(top) < stacking().index(below)
        wait_for(lambda: above(cover_id, int(window)), "a window over QuillBay")
        second = subprocess.run([APP], timeout=10)
        check(second.returncode == 0, "second start exited with %d" % second.returncode)
        check(app.poll() is None, "the first instance is still running")
        wait_for(lambda: above(int(window), cover_id), "the first window to be raised", 5)
    finally:
        cover.kill()

    # Close with the title bar's button; the edits must be on the disk.
    click(find(name="Close", role=pyatspi.ROLE_PUSH_BUTTON))
    app.wait(timeout=15)
    data = read_data()
    by_title = {n["title"]: n for n in data["notes"]}
    created = by_title.get("Typed by the end-to-end test")
    check(created is not None, "the new note's title is in the data file")
    check("Body line one" in created["content"], "the new note's body is in the data file")
    check(by_title[moved_title]["folderId"] == folders["Personal"], "the dragged card moved to Personal")
    check(by_title[trashed_title]["isDeleted"], "the card dropped on the trash bin is in the trash")


if __name__ == "__main__":
    sys.exit(main())
