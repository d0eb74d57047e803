"""What Quorvel's windows must tell assistive tools, checked on a tree read from the bus.

Pure data and rules, without the bus, so that the rules themselves can be tested on trees built
by hand (test_control_rules.py); atspi_controls.py reads the real tree and applies them.
"""

# Roles of objects the user types into, picks from or presses: each needs a name a screen reader
# can speak.
INPUT_ROLES = {
    "text", "entry", "password text", "spin button", "combo box", "check box", "radio button",
    "push button", "toggle button", "slider", "page tab", "link",
}

TEXT_ROLES = ("text", "entry")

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

# Inputs named after the label beside them, with the roles acceptable for each. A trailing colon
# of the label may or may not be carried into the name.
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

# Group boxes and label panels, which say what the inputs inside or beside them are for.
CAPTIONS = [
    "Multiplayer", "Limits", "Player Setup", "Game Setup", "DM Flags", "Other settings",
    "Presets", "Bot files", "Fraglimit", "Timelimit", "Cashlimit", "LMS Frags", "LMS Time", "Map",
    "Bot Skill", "Name", "Handness", "Crosshair", "Kingpin directory", "Kraze directory",
    "Max clients", "Hostname", "File", ".def for ColdNight",
]

# The About dialog's contact addresses that open in a mail program or web browser.
ABOUT_LINKS = 3

RADIOS = ["regular Deathmatch", "Last Man Standing", "Bagman", "KrazeBOT", "ColdNightBOT"]

# Hints that never change at run time, and the control that carries them.
DESCRIBED = [
    ("push button", "Info", "Click here for information and links!"),
    ("check box", "Save settings", "Saves setting after clicking on Launch"),
    ("check box", "No health", "Removes all heath packs"),
    ("spin button", "Fraglimit", "Set the fraglimit (0 for no limit)"),
    ("combo box", "Map", "Choose the map you want to play or enter a map name"),
]


class Node:
    """One accessible object with its children; `key` identifies it on the bus. `text` is what
    its text interface holds, read for objects that are not inputs; `labelled_by` the captions of
    the objects an input names as its labels."""

    def __init__(self, role, name="", description="", showing=True, children=(), key=None,
                 text="", labelled_by=()):
        self.role = role
        self.name = name
        self.description = description
        self.text = text
        self.labelled_by = list(labelled_by)
        self.showing = showing
        self.key = key
        self.parent = None
        self.children = []
        for child in children:
            self.adopt(child)

    def adopt(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def depth(self):
        return 0 if self.parent is None else 1 + self.parent.depth()

    def top(self):
        return self if self.parent is None else self.parent.top()

    def named_through_parent(self):
        # The text field inside an editable combo box is spoken with the combo box's name.
        return (self.role in TEXT_ROLES and self.parent is not None
                and self.parent.role == "combo box" and self.parent.name.strip() != "")

    def page(self):
        """The page this object lies on, or None for the window's own controls."""
        node = self
        while node.parent is not None:
            if node.parent.role == "layered pane":
                index = node.parent.children.index(node)
                return PAGES[index] if index < len(PAGES) else f"page {index + 1}"
            node = node.parent
        return None

    def where(self, places):
        page = self.page()
        place = f'on the page "{page}"' if page else f'in the window "{self.top().name}"'
        if self.key is not None and self.key in places:
            x, y, width, height = places[self.key]
            place += f" at {x},{y} size {width}x{height}"
        return place

    def line(self):
        hidden = "" if self.showing else "  (not showing)"
        return f'{"  " * self.depth()}{self.role} | "{self.name}" | "{self.description}"{hidden}'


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


def check_windows(main_window, about_dialog, faults, places=None, title="Quorvel"):
    """Checks the main window's tree and, when it could be opened, the About dialog's."""
    places = places or {}
    nodes = list(main_window.walk())
    if main_window.role != "frame":
        faults.append("assistive", f'the main window "{title}" is reported as '
                      f"{main_window.role}, not as a frame")
    if about_dialog is not None:
        nodes += list(about_dialog.walk())
        if about_dialog.role != "dialog":
            faults.append("assistive", f"the About dialog is reported as {about_dialog.role}")

    def has(roles, name):
        return any(n.role in roles and bare(n.name) == bare(name) for n in nodes)

    for role, name in CAPTIONED:
        if not has((role,), name):
            faults.append("structure", f'no {role} named "{name}"')

    for node in nodes:
        if node.role in INPUT_ROLES and node.name.strip() == "" and not node.named_through_parent():
            faults.append("assistive", f"nameless {node.role} {node.where(places)}")

    for roles, name in LABELLED:
        found = [n for n in nodes if n.role in roles and bare(n.name) == bare(name)]
        if not found:
            faults.append("assistive", f'no {" or ".join(roles)} named after its label "{name}"')
        elif not any(bare(name) in map(bare, n.labelled_by) for n in found):
            faults.append("assistive", f'the {found[0].role} "{name}" is not labelled by '
                          f'"{name}"')

    for caption in CAPTIONS:
        if not any(n.role not in INPUT_ROLES and bare(caption) in (bare(n.name), bare(n.text))
                   for n in nodes):
            faults.append("assistive", f'no group box or label panel shows its caption "{caption}"')

    if about_dialog is not None:
        links = sum(1 for n in about_dialog.walk() if n.role == "link")
        if links != ABOUT_LINKS:
            faults.append("assistive", f"the About dialog has {links} links, not {ABOUT_LINKS}")

    for name in RADIOS:
        roles = {n.role for n in nodes if n.name == name}
        if not roles:
            faults.append("structure", f'no control named "{name}"')
        elif roles != {"radio button"}:
            faults.append("assistive", f'"{name}" is reported as {", ".join(sorted(roles))}, '
                          "not as a radio button")

    for role, name, description in DESCRIBED:
        found = [n for n in nodes if n.role == role and bare(n.name) == bare(name)]
        if found and all(n.description != description for n in found):
            faults.append("assistive", f'the {role} "{name}" is not described as "{description}"')

    for node in nodes:
        if node.role == "page tab list":
            for child in node.children:
                if child.role != "page tab":
                    faults.append("assistive",
                                  f'the page tab list holds a {child.role} "{child.name}"')
