#!/usr/bin/python3
"""Lists every control Quorvel shows on the accessibility bus and checks that each input has a name.

Run by atspi_check.sh, which starts Quorvel on a private X display and D-Bus session with its
accessibility bus; this script only talks to that bus. It waits for the application, selects each
page tab (pages are built when first shown), opens the About dialog through the "Info" button and
closes it again, and prints one line per accessible object: "role | name | description".
The rules it then applies are in control_rules.py: every input has a name, inputs are named after
and point at their labels, radio buttons are radio buttons, hints are descriptions, the main window
is a frame and the About dialog a dialog with three links.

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

from control_rules import INPUT_ROLES, PAGES, Faults, Node, check_windows  # noqa: E402

# Newer libatspi marks Action.get_action_name deprecated; the one it prefers is missing from older
# ones, and the warning would only clutter the listing.
warnings.filterwarnings("ignore", category=DeprecationWarning)


class Unreachable(Exception):
    """The bus or the program did not answer in time."""


class ErrorBox(Exception):
    """The program shows an error box; its texts are the message."""


def read_node(acc):
    role = acc.get_role_name()
    text = ""
    if role not in INPUT_ROLES and "Text" in acc.get_interfaces():
        text = Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc)) or ""
    return Node(role, acc.get_name() or "", acc.get_description() or "",
                acc.get_state_set().contains(Atspi.StateType.SHOWING), key=acc, text=text,
                labelled_by=labels_of(acc) if role in INPUT_ROLES else ())


def caption_of(acc):
    if "Text" in acc.get_interfaces():
        text = Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))
        if text:
            return text
    return acc.get_name() or ""


def labels_of(acc):
    """The captions of the objects `acc` says label it."""
    captions = []
    for relation in acc.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for index in range(relation.get_n_targets()):
                target = relation.get_target(index)
                if target is not None:
                    captions.append(caption_of(target))
    return captions


def read_tree(acc, limit=5000):
    """Reads the subtree of `acc` from the bus, with a cap so a broken tree cannot loop forever."""
    root = read_node(acc)
    pending = [root]
    count = 1
    while pending:
        node = pending.pop()
        for index in range(node.key.get_child_count()):
            child = node.key.get_child_at_index(index)
            if child is None:
                continue
            count += 1
            if count > limit:
                raise Unreachable(f"more than {limit} accessible objects: the tree runs away")
            pending.append(node.adopt(read_node(child)))
    return root


class Watch:
    """What every wait keeps an eye on: the program's process and, once found, its error boxes."""

    pid = None
    app = None


def program_ended():
    if Watch.pid is None:
        return False
    try:
        os.kill(Watch.pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        return False
    # A child that has ended but is not yet reaped is a zombie: ended all the same.
    try:
        with open(f"/proc/{Watch.pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


def wait_for(what, deadline, probe, interval=0.2):
    """Polls `probe` until it returns something true or the deadline passes."""
    while True:
        if program_ended():
            raise Unreachable(f"the program ended while waiting for {what}")
        try:
            # An error box stops the program until it is answered: report it instead of waiting.
            text = error_box_text(Watch.app) if Watch.app is not None else None
            if text is not None:
                raise ErrorBox(text)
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
    Watch.app = app
    return app


def windows_of(app):
    return [app.get_child_at_index(i) for i in range(app.get_child_count())]


def error_box_text(app):
    """The texts of an error box the program shows, or None when none is open."""
    for window in windows_of(app):
        if (window is not None and window.get_role_name() == "alert"
                and window.get_state_set().contains(Atspi.StateType.SHOWING)):
            return " / ".join(n.name for n in read_tree(window).walk() if n.name)
    return None


def find_window(app, title, deadline):
    def probe():
        # Error boxes carry the program's title too; only a window that is not one counts.
        return next((w for w in windows_of(app) if w is not None and w.get_name() == title
                     and w.get_role_name() != "alert"
                     and w.get_state_set().contains(Atspi.StateType.SHOWING)), None)

    return wait_for(f'the window "{title}" to be shown', deadline, probe)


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
    return next((n.key for n in node.walk() if n.role == role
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
                box = node.key.get_extents(Atspi.CoordType.SCREEN)
            except GLib.Error:
                continue
            places[node.key] = (box.x - origin.x, box.y - origin.y, box.width, box.height)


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
    back = next((n.key for n in tree.walk() if n.role == "push button" and n.name == "Back"), None)
    if back is None or not do_action(back, ("Press", "Click")):
        faults.append("structure", 'the About dialog has no "Back" button that can be pressed')
        return tree
    # Qt keeps a closed dialog's window among the application's children, no longer showing.
    wait_for("the About dialog to close", deadline,
             lambda: not dialog.get_state_set().contains(Atspi.StateType.SHOWING))
    return tree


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

    Watch.pid = args.pid
    deadline = time.monotonic() + args.timeout
    # Every single call on the bus gives up after 5 s; the program is started by then.
    Atspi.set_timeout(5000, 5000)
    faults = Faults()
    try:
        app = find_application(args.application, deadline)
        window = find_window(app, args.title, deadline)
        places = {}
        open_every_page(window, deadline, faults, places)
        main_tree = read_tree(window)
        about_tree = read_about_dialog(app, window, deadline, faults)
        text = error_box_text(app)
        if text is not None:
            raise ErrorBox(text)
    except ErrorBox as error:
        print(f"FAULT: the program shows an error box: {error}")
        return 1
    except (Unreachable, GLib.Error) as error:
        print(f"atspi_controls: {error}", file=sys.stderr)
        return 2

    for heading, tree in (("the main window and its pages", main_tree),
                          ("the About dialog", about_tree)):
        if tree is not None:
            print(f"== {heading} ({sum(1 for _ in tree.walk())} objects)")
            for node in tree.walk():
                print(node.line())
    check_windows(main_tree, about_tree, faults, places, args.title)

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
