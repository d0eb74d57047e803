#!/usr/bin/python3
"""Lists every control Quorvel shows on the accessibility bus and checks that each input has a name.

Run by atspi_check.sh, which starts Quorvel on a private X display and D-Bus session with its
accessibility bus; this script only talks to that bus. It waits for the application, selects each
page tab (pages are built when first shown), opens the About dialog through the "Info" button and
closes it again, and prints one line per accessible object: "role | name | description".

Exit status: 0 when every check passes, 1 when one fails, 2 when the bus or the program cannot be
reached in time. With --lenient, faults in what assistive tools are told (names, roles and
descriptions) are printed as warnings and do not fail the run; faults of the bus, the program or the
window's structure always do.
"""

import argparse
import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Newer libatspi marks Action.get_action_name deprecated; the one it prefers is missing from older
# ones, and the warning would only clutter the listing.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# Roles of objects the user types into, picks from or presses: each needs a name a screen reader
# can speak.
INPUT_ROLES = {
    "text", "entry", "password text", "spin button", "combo box", "check box", "radio button",
    "push button", "toggle button", "slider", "page tab", "link",
}

PAGES = ["General Settings", "DM-Flags", "Bots"]

# Controls that have carried their own caption as name from the start; their absence means the
# walk missed a page or the bus lost part of the tree.
CAPTIONED = [
    ("push button", "Launch"), ("push button", "Info"), ("check box", "launch KP"),
    ("check box", "Save settings"), ("push button", "Set"), ("push button", "Reset"),
    ("push button", "2 Player Duel"), ("push button", "4- Deathmatch"),
    ("push button", "4+ Deathmatch"), ("push button", "Teamplay"), ("check box", "No health"),
    ("check box", "Teamplay by model, skin "), ("check box", "Allow cheats"),
    ("push button", "Load"), ("push button", "Save"),
]

TEXT_ROLES = ("text", "entry")

# Inputs named after the label beside them. Roles are the acceptable ones; a trailing colon of
# the label may or may not be carried into the name.
LABELLED = [
    (("spin button",), "Fraglimit"), (("spin button",), "Timelimit"),
    (("spin button",), "LMS Frags"), (("spin button",), "LMS Time"),
    (("spin button",), "Cashlimit"), (("spin button",), "Bot Skill"),
    (("spin button",), "Max clients"), (TEXT_ROLES, "Name"), (TEXT_ROLES, "Hostname"),
    (TEXT_ROLES, "Kingpin directory"), (TEXT_ROLES, "Kraze directory"),
    (TEXT_ROLES, "Current DM Flags:"), (TEXT_ROLES, "Bot config file:"),
    (("combo box",), "Map"), (("combo box",), "Handness"), (("combo box",), "Crosshair"),
    (("combo box",), "File"), (("combo box",), ".def for ColdNight"),
]

RADIOS = ["regular Deathmatch", "Last Man Standing", "Bagman", "KrazeBOT", "ColdNightBOT"]

# Hints that never change at run time, and the control that carries them.
DESCRIBED = [
    ("push button", "Info", "Click here for information and links!"),
    ("check box", "Save settings", "Saves setting after clicking on Launch"),
    ("check box", "No health", "Removes all heath packs"),
    ("spin button", "Fraglimit", "Set the fraglimit (0 for no limit)"),
    ("combo box", "Map", "Choose the map you want to play or enter a map name"),
]


class Unreachable(Exception):
    """The bus or the program did not answer in time."""


class Node:
    """One accessible object as read from the bus, with its children."""

    def __init__(self, acc, parent=None):
        self.acc = acc
        self.parent = parent
        self.role = acc.get_role_name()
        self.name = acc.get_name() or ""
        self.description = acc.get_description() or ""
        states = acc.get_state_set()
        self.showing = states.contains(Atspi.StateType.SHOWING)
        self.children = []

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def depth(self):
        return 0 if self.parent is None else 1 + self.parent.depth()

    def named_through_parent(self):
        # The text field inside an editable combo box is spoken with the combo box's name.
        return (self.role in TEXT_ROLES and self.parent is not None
                and self.parent.role == "combo box" and self.parent.name.strip() != "")

    def page(self):
        """The page tab this object lies on, or None for the window's own controls."""
        node = self
        while node.parent is not None:
            if node.parent.role == "layered pane":
                index = node.parent.children.index(node)
                return PAGES[index] if index < len(PAGES) else f"page {index + 1}"
            node = node.parent
        return None

    def where(self, places):
        top = self
        while top.parent is not None:
            top = top.parent
        page = self.page()
        place = f'on the page "{page}"' if page else f'in the window "{top.name}"'
        if self.acc in places:
            x, y, width, height = places[self.acc]
            place += f" at {x},{y} size {width}x{height}"
        return place

    def line(self):
        hidden = "" if self.showing else "  (not showing)"
        return f'{"  " * self.depth()}{self.role} | "{self.name}" | "{self.description}"{hidden}'


def read_tree(acc, parent=None, limit=5000):
    """Reads the subtree of `acc` from the bus, with a cap so a broken tree cannot loop forever."""
    root = Node(acc, parent)
    pending = [root]
    count = 1
    while pending:
        node = pending.pop()
        for index in range(node.acc.get_child_count()):
            child = node.acc.get_child_at_index(index)
            if child is None:
                continue
            count += 1
            if count > limit:
                raise Unreachable(f"more than {limit} accessible objects: the tree runs away")
            child_node = Node(child, node)
            node.children.append(child_node)
            pending.append(child_node)
    return root


WATCHED_PID = None


def program_ended():
    if WATCHED_PID is None:
        return False
    try:
        os.kill(WATCHED_PID, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        return False
    # A child that has ended but is not yet reaped is a zombie: ended all the same.
    try:
        with open(f"/proc/{WATCHED_PID}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


def wait_for(what, deadline, probe, interval=0.2):
    """Polls `probe` until it returns something true or the deadline passes."""
    while True:
        if program_ended():
            raise Unreachable(f"the program ended while waiting for {what}")
        try:
            found = probe()
        except GLib.Error:
            found = None  # the program may still be registering its objects
        if found:
            return found
        if time.monotonic() >= deadline:
            raise Unreachable(f"timed out waiting for {what}")
        time.sleep(interval)


def find_application(name, deadline):
    def probe():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and (app.get_name() or "").lower() == name.lower():
                return app
        return None

    app = wait_for(f'the application "{name}" on the accessibility bus', deadline, probe)
    # Read every property afresh: the tree changes as pages are built and dialogs open.
    app.set_cache_mask(Atspi.Cache.NONE)
    return app


def windows_of(app):
    return [app.get_child_at_index(i) for i in range(app.get_child_count())]


def find_window(app, title, deadline):
    return wait_for(f'the window "{title}" to be shown', deadline,
                    lambda: next((w for w in windows_of(app) if w is not None
                                  and w.get_name() == title
                                  and w.get_state_set().contains(Atspi.StateType.SHOWING)), None))


def do_action(acc, wanted):
    if "Action" not in acc.get_interfaces():
        return False
    for index in range(Atspi.Action.get_n_actions(acc)):
        if Atspi.Action.get_action_name(acc, index) in wanted:
            return Atspi.Action.do_action(acc, index)
    return False


def find_child(acc, role, name=None):
    for index in range(acc.get_child_count()):
        child = acc.get_child_at_index(index)
        if child is not None and child.get_role_name() == role and (
                name is None or child.get_name() == name):
            return child
    return None


def find_descendant(acc, role, name=None):
    node = read_tree(acc)
    return next((n.acc for n in node.walk() if n.role == role
                 and (name is None or n.name == name)), None)


def record_places(window, places):
    """Notes where each shown input lies in the window, to point at offenders on hidden pages."""
    try:
        origin = window.get_extents(Atspi.CoordType.SCREEN)
    except GLib.Error:
        return
    for node in read_tree(window).walk():
        if node.showing and node.role in INPUT_ROLES:
            try:
                box = node.acc.get_extents(Atspi.CoordType.SCREEN)
            except GLib.Error:
                continue
            places[node.acc] = (box.x - origin.x, box.y - origin.y, box.width, box.height)


def open_every_page(window, deadline, faults, places):
    """Selects each page tab in turn, as a user would, so that every page's controls exist."""
    tabs = find_descendant(window, "page tab list")
    if tabs is None:
        faults.append("structure", "no page tab list in the main window")
        return
    for page in PAGES:
        tab = find_child(tabs, "page tab", page)
        if tab is None:
            faults.append("structure", f'no page tab "{page}"')
            continue
        if not do_action(tab, ("Press", "Switch", "Click")):
            faults.append("structure", f'the page tab "{page}" offers no press action')
            continue
        wait_for(f'the page "{page}" to be shown', deadline,
                 lambda: tab.get_state_set().contains(Atspi.StateType.SELECTED)
                 or tabs.get_name() == page)
        record_places(window, places)
    # Back to the first page, where the program starts.
    first = find_child(tabs, "page tab", PAGES[0])
    if first is not None:
        do_action(first, ("Press", "Switch", "Click"))


def read_about_dialog(app, window, deadline, faults):
    """Opens the About dialog with "Info", reads it and closes it with "Back"."""
    info = find_descendant(window, "push button", "Info")
    if info is None or not do_action(info, ("Press", "Click")):
        faults.append("structure", 'the "Info" button cannot be pressed')
        return None
    dialog = find_window(app, "About", deadline)
    tree = read_tree(dialog)
    back = next((n.acc for n in tree.walk() if n.role == "push button" and n.name == "Back"), None)
    if back is None or not do_action(back, ("Press", "Click")):
        faults.append("structure", 'the About dialog has no "Back" button that can be pressed')
        return tree
    # Qt keeps a closed dialog's window among the application's children, no longer showing.
    wait_for("the About dialog to close", deadline,
             lambda: not dialog.get_state_set().contains(Atspi.StateType.SHOWING))
    return tree


class Faults:
    """Faults found, by kind: "structure" always fails, "assistive" only in the strict check."""

    def __init__(self):
        self.items = []

    def append(self, kind, text):
        self.items.append((kind, text))

    def of(self, kind):
        return [text for k, text in self.items if k == kind]


def bare(name):
    return name.strip().rstrip(":").strip()


def check_names(nodes, places, faults):
    def has(roles, name):
        return any(n.role in roles and bare(n.name) == bare(name) for n in nodes)

    for role, name in CAPTIONED:
        if not has((role,), name):
            faults.append("structure", f'no {role} named "{name}"')

    for node in nodes:
        if node.role in INPUT_ROLES and node.name.strip() == "" and not node.named_through_parent():
            faults.append("assistive", f"nameless {node.role} {node.where(places)}")

    for roles, name in LABELLED:
        if not has(roles, name):
            faults.append("assistive", f'no {" or ".join(roles)} named after its label "{name}"')

    for name in RADIOS:
        roles = {n.role for n in nodes if n.name == name}
        if roles and roles != {"radio button"}:
            faults.append("assistive", f'"{name}" is reported as {", ".join(sorted(roles))}, '
                          "not as a radio button")
        elif not roles:
            faults.append("structure", f'no control named "{name}"')

    for role, name, description in DESCRIBED:
        found = [n for n in nodes if n.role == role and bare(n.name) == bare(name)]
        if found and all(n.description != description for n in found):
            faults.append("assistive", f'the {role} "{name}" is not described as "{description}"')

    for node in nodes:
        if node.role == "page tab list":
            extra = [c for c in node.children if c.role != "page tab"]
            for child in extra:
                faults.append("assistive", f'the page tab list holds a {child.role} "{child.name}"')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--application", default="quorvel")
    parser.add_argument("--title", default="Quorvel")
    parser.add_argument("--timeout", type=float, default=40.0,
                        help="seconds for the whole check (default 40)")
    parser.add_argument("--pid", type=int,
                        help="the program's process; stop waiting as soon as it ends")
    parser.add_argument("--lenient", action="store_true",
                        help="report faults in names, roles and descriptions as warnings only")
    args = parser.parse_args()

    global WATCHED_PID
    WATCHED_PID = args.pid
    deadline = time.monotonic() + args.timeout
    # Every single call on the bus gives up after 5 s; the program is started by then.
    Atspi.set_timeout(5000, 5000)
    faults = Faults()
    try:
        app = find_application(args.application, deadline)
        window = find_window(app, args.title, deadline)
        alerts = [w for w in windows_of(app) if w is not None and w.get_role_name() == "alert"]
        for alert in alerts:
            texts = [n.name for n in read_tree(alert).walk() if n.name]
            faults.append("structure", "an error box is open: " + " / ".join(texts))
        places = {}
        open_every_page(window, deadline, faults, places)
        main_tree = read_tree(window)
        about_tree = read_about_dialog(app, window, deadline, faults)
    except (Unreachable, GLib.Error) as error:
        print(f"atspi_controls: {error}", file=sys.stderr)
        return 2

    print(f"== the main window and its pages ({sum(1 for _ in main_tree.walk())} objects)")
    for node in main_tree.walk():
        print(node.line())
    nodes = list(main_tree.walk())
    if about_tree is not None:
        print(f"== the About dialog ({sum(1 for _ in about_tree.walk())} objects)")
        for node in about_tree.walk():
            print(node.line())
        nodes += list(about_tree.walk())
        if about_tree.role != "dialog":
            faults.append("assistive", f'the About dialog is reported as {about_tree.role}')

    if main_tree.role != "frame":
        faults.append("assistive", f'the main window "{args.title}" is reported as '
                      f"{main_tree.role}, not as a frame")
    check_names(nodes, places, faults)

    structure = faults.of("structure")
    assistive = faults.of("assistive")
    for text in structure:
        print(f"FAULT: {text}")
    for text in assistive:
        print(f"{'WARNING' if args.lenient else 'FAULT'}: {text}")
    failed = bool(structure) or (bool(assistive) and not args.lenient)
    print(f"== {len(structure)} structure faults, {len(assistive)} faults in names, roles and "
          f"descriptions{' (not counted: lenient run)' if args.lenient and assistive else ''}: "
          f"{'FAILED' if failed else 'passed'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
