"""The rules of the accessibility bus check, on trees built by hand in the shapes Qt reports."""

import unittest

from control_rules import Faults, Node, check_windows


def control(role, name="", description="", children=(), labelled_by=()):
    return Node(role, name, description, children=children, labelled_by=labelled_by)


def labelled(role, caption, description="", children=(), label_caption=None):
    """An input named after its label and pointing at it, as the label beside it reads."""
    return control(role, caption, description, children, labelled_by=[label_caption or caption])


def combo(name, description="", items=()):
    # Qt reports an editable combo box with its drop-down list and its own text field.
    return control("combo box", name, description, [
        Node("list", showing=False, children=[control("list item", i) for i in items]),
        control("text"),
    ], labelled_by=[name])


def group(*children):
    return control("filler", children=children)


def group_box(caption, *children):
    return control("panel", caption, children=children)


def label(caption):
    return control("label", caption)


def named_windows():
    """Both windows as an assistive tool should find them: every input named and described."""
    general = group(
        group_box("Multiplayer"),
        control("radio button", "regular Deathmatch"), control("radio button", "Last Man Standing"),
        control("radio button", "Bagman"),
        group_box("Limits",
                  label("Fraglimit"),
                  labelled("spin button", "Fraglimit", "Set the fraglimit (0 for no limit)"),
                  label("Timelimit"), labelled("spin button", "Timelimit"),
                  label("LMS Frags"), labelled("spin button", "LMS Frags"),
                  label("LMS Time"), labelled("spin button", "LMS Time"),
                  label("Cashlimit"), labelled("spin button", "Cashlimit")),
        label("Map"),
        combo("Map", "Choose the map you want to play or enter a map name", ["kpdm1", "kpdm2"]),
        label("Bot Skill"), labelled("spin button", "Bot Skill"),
        group_box("Player Setup", label("Name"), labelled("text", "Name"),
                  label("Handness"), combo("Handness", items=["Right"]),
                  label("Crosshair"), combo("Crosshair", items=["Cross"])),
        group_box(" Game Setup ", label("Kraze directory"), labelled("text", "Kraze directory"),
                  label("Kingpin directory"), labelled("text", "Kingpin directory"),
                  control("radio button", "KrazeBOT"), control("radio button", "ColdNightBOT")))
    dmflags = group(
        label("Current DM Flags:"),
        group_box("DM Flags", control("check box", "No health", "Removes all heath packs"),
                  control("check box", "Teamplay by model, skin ")),
        group_box("Other settings", label("Max clients"), labelled("spin button", "Max clients"),
                  control("check box", "Allow cheats"), label("Hostname"),
                  labelled("entry", "Hostname")),
        # A label's colon need not be carried over into the name.
        labelled("text", "Current DM Flags", label_caption="Current DM Flags:"),
        group_box("Presets", control("push button", "2 Player Duel"),
                  control("push button", "4- Deathmatch"), control("push button", "4+ Deathmatch"),
                  control("push button", "Teamplay")),
        control("push button", "Set"), control("push button", "Reset"))
    bots = group(
        label("Bot config file:"),
        group_box("Bot files", label("File"), combo("File", items=["kpdm1"]),
                  control("push button", "Load"), control("push button", "Save"),
                  label(".def for ColdNight"), combo(".def for ColdNight", items=["bot.def"])),
        labelled("text", "Bot config file:", children=[group(control("scroll bar"))]))
    main = control("frame", "Quorvel", children=[
        group(control("layered pane", children=[general, dmflags, bots]),
              control("page tab list", "General Settings", children=[
                  control("page tab", "General Settings"), control("page tab", "DM-Flags"),
                  control("page tab", "Bots")])),
        control("push button", "Launch"), control("check box", "launch KP"),
        label("Welcome to Quorvel!"),
        control("push button", "Info", "Click here for information and links!"),
        control("check box", "Save settings", "Saves setting after clicking on Launch"),
    ])
    about = control("dialog", "About", children=[
        label("Email:"), control("link", "author@example.org"), label("ICQ#:"),
        label("123456789"), label("Web:"), control("link", "http://www.example.org/"),
        label("ColdNightBot:"), control("link", "http://bots.example.org/"),
        control("push button", "Back"),
    ])
    return main, about


def find(tree, role, name):
    return next(n for n in tree.walk() if n.role == role and n.name == name)


def check(main, about, places=None):
    faults = Faults()
    check_windows(main, about, faults, places)
    return faults


def drop(tree, role, name):
    node = find(tree, role, name)
    node.parent.children.remove(node)


def rename(role, name, new_name):
    return lambda main, about: setattr(find(main, role, name), "name", new_name)


def caption_as_text_only(caption):
    def change(main, about):
        panel = find(main, "label", caption)
        panel.role, panel.name, panel.text = "filler", "", caption
    return change


def rerole(role, name, new_role):
    return lambda main, about: setattr(find(main, role, name), "role", new_role)


class ControlRulesTest(unittest.TestCase):
    def test_a_fully_named_program_passes(self):
        faults = check(*named_windows())
        self.assertEqual(faults.items, [])

    def test_each_fault_is_reported_with_its_kind(self):
        cases = [
            ("nameless spin field, also missing its label's name",
             rename("spin button", "Fraglimit", ""),
             [("assistive", 'nameless spin button on the page "General Settings"'),
              ("assistive", 'no spin button named after its label "Fraglimit"')]),
            ("combo box named by its text, not its label: its text field counts as named",
             rename("combo box", "Map", "kpdm1"),
             [("assistive", 'no combo box named after its label "Map"')]),
            ("nameless combo box: its text field is nameless too",
             rename("combo box", "File", ""),
             [("assistive", 'nameless combo box on the page "Bots"'),
              ("assistive", 'nameless text on the page "Bots"'),
              ("assistive", 'no combo box named after its label "File"')]),
            ("named after its label but not pointing at it",
             lambda main, about: setattr(find(main, "spin button", "LMS Time"), "labelled_by", []),
             [("assistive", 'the spin button "LMS Time" is not labelled by "LMS Time"')]),
            ("pointing at the wrong label",
             lambda main, about: setattr(find(main, "combo box", "Crosshair"), "labelled_by",
                                         ["Handness"]),
             [("assistive", 'the combo box "Crosshair" is not labelled by "Crosshair"')]),
            ("edit named after the wrong label",
             rename("entry", "Hostname", "Max clients"),
             [("assistive", 'no text or entry named after its label "Hostname"')]),
            ("a blank name is no name",
             rename("check box", "Allow cheats", "  "),
             [("assistive", 'nameless check box on the page "DM-Flags"'),
              ("structure", 'no check box named "Allow cheats"')]),
            ("radio button reported as a check box",
             rerole("radio button", "Bagman", "check box"),
             [("assistive", '"Bagman" is reported as check box, not as a radio button')]),
            ("main window reported as a filler",
             lambda main, about: setattr(main, "role", "filler"),
             [("assistive", 'the main window "Quorvel" is reported as filler, not as a frame')]),
            ("About dialog reported as a filler",
             lambda main, about: setattr(about, "role", "filler"),
             [("assistive", "the About dialog is reported as filler")]),
            ("nameless button in the About dialog",
             lambda main, about: setattr(find(about, "push button", "Back"), "name", ""),
             [("assistive", 'nameless push button in the window "About"')]),
            ("hint missing from the description",
             lambda main, about: setattr(find(main, "push button", "Info"), "description", ""),
             [("assistive", 'the push button "Info" is not described as '
                            '"Click here for information and links!"')]),
            ("scroll button among the page tabs",
             lambda main, about: find(main, "page tab list", "General Settings").adopt(
                 Node("push button", "Scroll Left", showing=False)),
             [("assistive", 'the page tab list holds a push button "Scroll Left"')]),
            ("group box without its caption",
             lambda main, about: setattr(find(main, "panel", "Presets"), "name", ""),
             [("assistive", 'no group box or label panel shows its caption "Presets"')]),
            ("label panel without its caption, though its input is named after it",
             lambda main, about: drop(main, "label", "Crosshair"),
             [("assistive", 'no group box or label panel shows its caption "Crosshair"')]),
            ("label panel showing its caption as text only: enough",
             caption_as_text_only("Crosshair"), []),
            ("link reported as a plain label",
             lambda main, about: setattr(find(about, "link", "http://bots.example.org/"),
                                         "role", "label"),
             [("assistive", "the About dialog has 2 links, not 3")]),
            ("a page never built: its controls are missing",
             lambda main, about: drop(main, "push button", "Set"),
             [("structure", 'no push button named "Set"')]),
            ("radio button missing altogether",
             lambda main, about: drop(main, "radio button", "KrazeBOT"),
             [("structure", 'no control named "KrazeBOT"')]),
        ]
        for title, change, expected in cases:
            with self.subTest(title):
                main, about = named_windows()
                change(main, about)
                faults = check(main, about)
                self.assertEqual(len(faults.items), len(expected), faults.items)
                for kind, text in expected:
                    self.assertTrue(any(text_found.startswith(text)
                                        for text_found in faults.of(kind)),
                                    f"{kind}: {text} not in {faults.items}")

    def test_an_offender_is_pointed_at_by_its_place_in_the_window(self):
        main, about = named_windows()
        spin = find(main, "spin button", "Max clients")
        spin.name = ""
        spin.key = "max clients on the bus"
        faults = check(main, about, {"max clients on the bus": (394, 82, 41, 22)})
        self.assertIn('nameless spin button on the page "DM-Flags" at 394,82 size 41x22',
                      faults.of("assistive"))

    def test_the_listing_shows_role_name_and_description_by_depth(self):
        main, _ = named_windows()
        info = find(main, "push button", "Info")
        items = find(main, "combo box", "Map").children[0]
        self.assertEqual(info.line(),
                         '  push button | "Info" | "Click here for information and links!"')
        self.assertEqual(items.line(), '          list | "" | ""  (not showing)')


if __name__ == "__main__":
    unittest.main()
