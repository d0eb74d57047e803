#!/usr/bin/python3
"""Presses keys in Quorvel under Orca and checks what Orca says after each press.

Run by orca_check.sh, which starts the program, the buses, speech-dispatcher and Orca privately.
Orca writes every utterance to its debug file as a line "SPEECH OUTPUT: '...'"; after each key
this script collects the utterances until Orca is done with the press (its event queue empty and
its debug file still for a moment), and checks the stop's expected phrases (and phrases that must
not be heard) against them.

With --transcript it prints every stop's utterances. Exit status: 0 when every stop says what it
should, 1 when one does not, 2 when the program, Orca or the display cannot be reached in time.
"""

import argparse
import os
import re
import subprocess
import sys
import time

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?(\{.*\})?\s*$")
# Orca's event queue as its debug file tells it: each event it takes from the program is queued,
# then dequeued and processed between two PROCESS markers; in a flood it prunes the queue.
QUEUED = "EVENT MANAGER: Queueing "
DEQUEUED = "EVENT MANAGER: Dequeued "
PRUNED = re.compile(r"EVENT MANAGER: \d+ events pruned\. New size: (\d+)")
PROCESS_START = re.compile(r"^vvvvv PROCESS ")
PROCESS_END = re.compile(r"^\^\^\^\^\^ PROCESS ")


class Unreachable(Exception):
    pass


class Orca:
    """Follows Orca's debug file as it grows: what it says, and whether it still has events of
    the program to present."""

    def __init__(self, path, pid):
        self.path = path
        self.pid = pid
        self.offset = 0
        self.queued = 0
        self.processing = False

    def _new_lines(self):
        try:
            with open(self.path, "rb") as debug:
                debug.seek(self.offset)
                data = debug.read()
        except FileNotFoundError:
            return []
        end = data.rfind(b"\n")
        if end < 0:
            return []
        self.offset += end + 1
        lines = data[: end + 1].decode("utf-8", "replace").splitlines()
        for line in lines:
            self._follow_queue(line)
        return lines

    def _follow_queue(self, line):
        if QUEUED in line:
            self.queued += 1
        elif DEQUEUED in line:
            self.queued = max(0, self.queued - 1)
        elif PROCESS_START.search(line):
            self.processing = True
        elif PROCESS_END.search(line):
            self.processing = False
        else:
            pruned = PRUNED.search(line)
            if pruned:
                self.queued = int(pruned.group(1))

    def idle(self):
        return self.queued == 0 and not self.processing

    def check_alive(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            raise Unreachable("Orca is gone") from None

    def skip(self):
        self._new_lines()

    def utterances(self, expect=(), quiet=0.8, settle=3.0, stalled=6.0, longest=60.0):
        """What Orca says from now on, until it is done with the press: its queue is empty and it
        has written nothing for `quiet` seconds once every phrase of `expect` has been said, or
        for `settle` seconds while some is still missing. On a loaded machine the program and
        Orca take seconds over a press that brings many events (a page shown for the first
        time), and what Orca says then must not spill into the next stop. An Orca that works
        writes all the time: one that has written nothing for `stalled` seconds is taken to be
        done, whatever the queue's count says (it may miss an event Orca dropped unannounced).
        `longest` ends the wait on an Orca that never gets through its queue."""
        said = []
        start = last = time.monotonic()
        while True:
            lines = self._new_lines()
            for line in lines:
                match = SPEECH.search(line)
                if match and match.group(1).strip():
                    said.append(match.group(1).strip())
            now = time.monotonic()
            if lines:
                last = now
            heard = " ".join(said)
            complete = all(phrase in heard for phrase in expect)
            if now - last >= stalled:
                self.queued, self.processing = 0, False
            done = self.idle() and now - last >= (quiet if complete else settle)
            if done or now - start >= longest:
                return said
            if now - last >= 1.0:
                self.check_alive()
            time.sleep(0.05)

    def wait_for(self, pattern, seconds):
        deadline = time.monotonic() + seconds
        seen = []
        while time.monotonic() < deadline:
            for line in self._new_lines():
                seen.append(line)
                if re.search(pattern, line):
                    return True
            time.sleep(0.1)
        return False


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def window_of(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.2)
    raise Unreachable("the program's window did not show")


# Heard nowhere: noise, and fields heard without their last character.
NEVER = ["Text unselected", "Playe selected", "kraz selected", "Kingpin Hos selected",
         "layered pane"]


def stop(keys, where, expect=(), forbid=()):
    """One press (or none, for the first stop) and what Orca must and must not say after it.
    `expect` phrases must be part of what is heard; `forbid` entries must not be heard as a
    whole utterance."""
    return (keys, where, list(expect), list(forbid))


def launch_menu_opened(count):
    # The menu opens with no entry chosen, which a reader keeps quiet about; Down chooses the
    # first. Each opening must show every entry.
    return [
        stop("Menu", f"Launch menu, opening {count}"),
        stop("Down", f"Launch menu, opening {count}: first entry", ["Copy command line", "1 of 4"]),
        stop("Down", f"Launch menu, opening {count}: second entry", ["Open script", "2 of 4"]),
        stop("Down", f"Launch menu, opening {count}: third entry", ["Save setup as...", "3 of 4"]),
        stop("Down", f"Launch menu, opening {count}: fourth entry", ["Setups", "4 of 4"]),
        stop("Escape", f"Launch menu, opening {count}: closed", ["Launch push button"]),
    ]


# Orca's words at every focus stop of the three pages and the About dialog, the Map list
# opened and moved in, the Launch menu opened three times, and the page keys.
WALK = [
    stop(None, "start: the tabs", ["General Settings page tab", "1 of 3"]),
    stop("Tab", "regular Deathmatch",
         ["General Settings page tab. 1 of 3", "Multiplayer", "regular Deathmatch",
          "selected radio button"]),
    stop("Tab", "Last Man Standing", ["Last Man Standing", "not selected radio button"]),
    stop("Tab", "Bagman", ["Bagman", "not selected radio button"]),
    stop("Tab", "Fraglimit", ["Limits", "Fraglimit 50 spin button",
                              "Set the fraglimit (0 for no limit)"], ["50", "selected"]),
    stop("Tab", "Timelimit", ["Timelimit 30 spin button", "Set the timelimit (0 for no limit)"],
         ["30", "selected"]),
    stop("Tab", "LMS Frags", ["LMS Frags 5 spin button"]),
    stop("Tab", "LMS Time", ["LMS Time 30 spin button"]),
    stop("Tab", "Cashlimit", ["Cashlimit 1000 spin button", "Set the cashlimit for Bagman games"]),
    stop("Tab", "Map", ["Map editable combo box", "kpdm1",
                        "Choose the map you want to play or enter a map name"]),
    stop("alt+Down", "Map list opened", ["List with 12 items"]),
    stop("Down", "Map list, Down", ["kpdm2", "3 of 12"]),
    stop("End", "Map list, End: a map found on disk", ["zeta", "12 of 12"]),
    stop("Up", "Map list, Up", ["kpdm9", "11 of 12"]),
    stop("Escape", "Map list closed", ["Map editable combo box"]),
    stop("Tab", "Bot Skill", ["Limits", "Bot Skill 4 spin button"]),
    stop("Tab", "Name", ["Player Setup", "Name text", "Player selected", "Enter your (nick)name"]),
    stop("Tab", "Handness", ["Handness editable combo box", "Right", "Choose you handness"]),
    stop("Tab", "Crosshair", ["Crosshair editable combo box", "Cross", "Choose your crosshair"]),
    stop("Tab", "Kraze directory", ["Game Setup", "Kraze directory text", "kraze selected"]),
    stop("Tab", "Kingpin directory", ["Kingpin directory read only text", "game/ selected"]),
    stop("Tab", "KrazeBOT", ["KrazeBOT", "selected radio button", "Select the Bot you want to use"]),
    stop("Tab", "ColdNightBOT", ["ColdNightBOT", "not selected radio button"]),
    stop("Tab", "Launch", ["Launch push button", "Launch KP and Kraze!"]),
    *launch_menu_opened(1),
    *launch_menu_opened(2),
    *launch_menu_opened(3),
    stop("Tab", "launch KP", ["launch KP check box not checked"]),
    stop("Tab", "Info", ["Info push button", "Click here for information and links!"]),
    stop("Tab", "Save settings", ["Save settings check box checked"]),
    stop("ctrl+Tab", "Ctrl+Tab from Save settings", ["DM-Flags page tab", "2 of 3"]),
    stop("Tab", "No falling damage", ["DM-Flags page tab. 2 of 3", "DM Flags",
                                     "No falling damage check box"]),
    stop("Tab", "Weapons stay", ["Weapons stay check box"]),
    stop("Tab", "No health", ["No health check box", "Removes all heath packs"]),
    stop("Tab", "No armor", ["No armor check box", "Diables armor"]),
    stop("Tab", "Spawn farthest", ["Spawn farthest check box"]),
    stop("Tab", "Same map", ["Same map check box", "Map reamins after games"]),
    stop("Tab", "Teamplay by model", ["Teamplay by model, skin  check box"]),
    stop("Tab", "Force respawn", ["Force respawn check box"]),
    stop("Tab", "Allow exit", ["Allow exit check box"]),
    stop("Tab", "Infinite ammo", ["Infinite ammo check box"]),
    stop("Tab", "Fixed F.o.V.", ["Fixed F.o.V. check box"]),
    stop("Tab", "No friendly damage", ["No friendly damage check box"]),
    stop("Tab", "Auto assign teams", ["Auto assign teams check box"]),
    stop("Tab", "Max clients", ["Other settings", "Max clients 16 spin button"]),
    stop("Tab", "Allow cheats", ["Allow cheats check box"]),
    stop("Tab", "Enable Real Mode", ["Enable Real Mode check box"]),
    stop("Tab", "Hostname", ["Hostname text", "Kingpin Host selected"]),
    stop("Tab", "DM flags field", ["Current DM Flags: text", "16 selected", "Current DM-flags"],
         ["1 selected."]),
    stop("Tab", "2 Player Duel", ["Presets", "2 Player Duel push button"]),
    stop("Tab", "4- Deathmatch", ["4- Deathmatch push button"]),
    stop("Tab", "4+ Deathmatch", ["4+ Deathmatch push button"]),
    stop("Tab", "Teamplay", ["Teamplay push button", "Preset for a teamplay match"]),
    stop("Tab", "Set", ["Set push button", "Set the entered DM-flags"]),
    stop("Tab", "Reset", ["Reset push button", "Reset all DM-flag settings"]),
    stop("ctrl+Next", "Ctrl+PageDown from Reset", ["Bots page tab", "3 of 3"]),
    # The File box is empty. Orca has no word for an empty combo box ("blank" is only for empty
    # lines of text and table cells): it says the field's text as the box's value, here nothing,
    # and must not say the box's name in its place.
    stop("Tab", "File", ["Bots page tab. 3 of 3", "Bot files", "File editable combo box",
                         "Choose a file or enter a new one"], ["File."]),
    stop("ctrl+Next", "Ctrl+PageDown from the File box", ["General Settings page tab"]),
    stop("ctrl+Prior", "Ctrl+PageUp from the tabs", ["Bots page tab"]),
    stop("Tab", "File again", ["File editable combo box"], ["File."]),
    stop("Tab", "Load", ["Load push button", "Load the file"]),
    stop("Tab", "Save", ["Save push button", "Save data to the file"]),
    stop("Tab", "bot file memo", ["Content of the config file"]),
    stop("ctrl+shift+Tab", "Ctrl+Shift+Tab from the memo", ["DM-Flags page tab"]),
    stop("shift+Tab", "Save settings, backwards", ["Save settings check box"]),
    stop("shift+Tab", "Info, backwards", ["Info push button"]),
    stop("space", "About opened",
         ["About dialog", "Quorvel 0.9", "Launcher for the KrazeBOT and the ColdNightBOT",
          "Email: author@example.org", "ICQ#: 123456789", "Web: http://www.example.org/",
          "KrazeBot and ColdNightBot: http://bots.example.org/", "Back push button"]),
    stop("Tab", "About: e-mail link", ["author@example.org link", "mailto:author@example.org"]),
    stop("Tab", "About: web link", ["http://www.example.org/ link"]),
    stop("Tab", "About: bots' web link", ["http://bots.example.org/ link"]),
    stop("Tab", "About: Back", ["Back push button"]),
    # Without a window manager the main window does not take the focus back: nothing to hear.
    stop("space", "About closed"),
]


def walk(orca, transcript):
    failures = []
    for number, (keys, where, expect, forbid) in enumerate(WALK, 1):
        pressed = time.monotonic()
        if keys is not None:
            xdotool("key", "--clearmodifiers", keys)
        said = orca.utterances(expect, quiet=0.8 if expect else 2.5)
        took = time.monotonic() - pressed
        heard = " ".join(said)
        missing = [phrase for phrase in expect if phrase not in heard]
        unwanted = [phrase for phrase in forbid if phrase in said]
        unwanted += [phrase for phrase in NEVER if phrase in heard]
        if transcript:
            print(f"{number:3} {keys or '-':14} {where:40} {took:4.1f}s | " + " / ".join(said))
            sys.stdout.flush()
        if missing or unwanted:
            failures.append(f"stop {number} ({keys or 'start'}, {where}): "
                            + (f"missing {missing}; " if missing else "")
                            + (f"unwanted {unwanted}; " if unwanted else "")
                            + f"heard {said}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--debug", required=True, help="Orca's debug file")
    parser.add_argument("--pid", type=int, required=True, help="the program's process")
    parser.add_argument("--orca-pid", type=int, required=True, help="Orca's process")
    parser.add_argument("--transcript", action="store_true", help="print every stop")
    parser.add_argument("--stops", type=int, default=0, help="walk only the first N stops")
    parser.add_argument("--keys", help="press these keys instead (blank-separated) and print "
                        "what is heard after each, checking nothing")
    parser.add_argument("--without", action="append", default=[],
                        help="leave out the stops whose place begins so (repeatable)")
    args = parser.parse_args()
    orca = Orca(args.debug, args.orca_pid)
    if not orca.wait_for(r"SPEECH OUTPUT", 40):
        raise Unreachable("Orca did not start speaking")
    window = window_of(args.pid, 20)
    time.sleep(1.0)
    orca.skip()
    xdotool("windowfocus", "--sync", window)
    if args.keys is not None:
        WALK[:] = [stop(None, "start")] + [stop(key, key) for key in args.keys.split()]
        walk(orca, True)
        return 0
    if args.stops:
        del WALK[args.stops:]
    WALK[:] = [entry for entry in WALK if not any(entry[1].startswith(w) for w in args.without)]
    failures = walk(orca, args.transcript)
    for failure in failures:
        print(f"orca_walk: {failure}", file=sys.stderr)
    print(f"orca_walk: {len(WALK) - len(failures)} of {len(WALK)} stops as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Unreachable as error:
        print(f"orca_walk: {error}", file=sys.stderr)
        sys.exit(2)
