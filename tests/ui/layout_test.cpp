// The main window and the About dialog as laid out: every control's kind, container, place,
// caption or text, hint and starting state, and the focus (creation) order in each container.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/choice_controls.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "support/recording.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

namespace quorvel {
namespace {

using forms::BevelCut;
using forms::Bounds;
using forms::Color;
using forms::Control;
using forms::Kind;
using Strings = std::vector<std::string>;

// Compares freshly made windows with tables of expected rows, finding controls by name and
// checking kind, container, place, words and hint. The order of the main window's rows is part of
// the expectation: the focus test groups them by container and wants the children in that same
// order. Smaller tables give spin ranges, combo box items and check states, while single tests
// cover fonts, colours, bevels, label links and the switch order. Both fixtures construct the form
// directly with a recording shell, so the states are those before any start-up code, and links end
// up in a list instead of a browser.
struct LayoutRow {
    std::string name;
    Kind kind;
    // The direct container, which may be the window itself, a page or a group box.
    std::string parent;
    // Left, top, width and height, with the place counted from the container: Limits sits at 208,
    // 8 on its page and DMFragWahl at 80, 18 inside Limits.
    Bounds bounds;
    std::string text;  // caption, or the text of an edit, spin field or combo box
    // Empty where the control must have no hint.
    std::string hint;
};

struct SpinRow {
    std::string name;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t step;
    // The longest text the field takes, which is the number of digits of the maximum: 5 for 10000,
    // 3 for 999.
    int maxLength;
    std::int32_t value;
};

struct ComboRow {
    std::string name;
    // In list order, which counts because a choice is made by index.
    Strings items;
};

// Serves check boxes and radio buttons alike; the test picks the class from the control's kind.
struct CheckRow {
    std::string name;
    bool checked;
};

// What a control shows as its words, whatever its kind.
std::string shownText(const Control& control) {
    // Each class has its own caption or text method, so the kind selects the cast. A control that
    // reports a kind its class does not match throws std::bad_cast and fails the test. Without a
    // default label, compilers that check enum switches can point out a kind that has no case.
    switch (control.kind()) {
        case Kind::Form:
            return dynamic_cast<const forms::Form&>(control).caption();
        case Kind::Page:
            return dynamic_cast<const forms::Page&>(control).caption();
        case Kind::GroupBox:
            return dynamic_cast<const forms::GroupBox&>(control).caption();
        case Kind::Panel:
            return dynamic_cast<const forms::Panel&>(control).caption();
        case Kind::Label:
            return dynamic_cast<const forms::Label&>(control).caption();
        case Kind::Button:
            return dynamic_cast<const forms::Button&>(control).caption();
        case Kind::CheckBox:
            return dynamic_cast<const forms::CheckBox&>(control).caption();
        case Kind::RadioButton:
            return dynamic_cast<const forms::RadioButton&>(control).caption();
        case Kind::Edit:
            return dynamic_cast<const forms::Edit&>(control).text();
        case Kind::SpinEdit:
            return dynamic_cast<const forms::SpinEdit&>(control).text();
        case Kind::ComboBox:
            return dynamic_cast<const forms::ComboBox&>(control).text();
        case Kind::Memo:
            return dynamic_cast<const forms::Memo&>(control).text();
        // These two show no words, so their rows must hold an empty text.
        case Kind::PageControl:
        case Kind::Bevel:
            return {};
    }
    // Reached only by a kind without a case above.
    return {};
}

// Rows of one container must stay in focus order, though rows of other containers may stand
// between them. The parent is the real container and not the frame drawn around a control: the
// three game mode buttons lie within the area of DMTypeWahl but belong to Seite1. The pages have
// no rows here; the tests add them by name.
const std::vector<LayoutRow> kMainWindowRows = {
    {"Inhalt", Kind::PageControl, "Form1", {0, 0, 513, 289}, "", ""},
    {"Button1", Kind::Button, "Form1", {424, 296, 89, 33}, "Launch", "Launch KP and Kraze!"},
    {"Launch",
     Kind::CheckBox,
     "Form1",
     {416, 260, 73, 17},
     "launch KP",
     "Launches KP after clicking on Launch"},
    {"ToolTip", Kind::Panel, "Form1", {0, 296, 417, 33}, "Welcome to Quorvel!", ""},
    {"InfoButton",
     Kind::Button,
     "Form1",
     {464, 0, 49, 17},
     "Info",
     "Click here for information and links!"},
    {"ExitSave",
     Kind::CheckBox,
     "Form1",
     {416, 241, 89, 17},
     "Save settings",
     "Saves setting after clicking on Launch"},
    {"DMTypeWahl",
     Kind::GroupBox,
     "Seite1",
     {8, 8, 185, 81},
     " Multiplayer ",
     "Choose the multiplayer-mod"},
    {"DMNormal", Kind::RadioButton, "Seite1", {16, 24, 113, 17}, "regular Deathmatch", ""},
    {"DMLMS", Kind::RadioButton, "Seite1", {16, 44, 113, 17}, "Last Man Standing", ""},
    {"DMTeamplay", Kind::RadioButton, "Seite1", {16, 64, 113, 17}, "Bagman", ""},
    {"Limits", Kind::GroupBox, "Seite1", {208, 8, 289, 113}, " Limits ", "Set all the limits"},
    {"MapWahl",
     Kind::ComboBox,
     "Seite1",
     {56, 98, 137, 21},
     "Map to play",
     "Choose the map you want to play or enter a map name"},
    {"BotSkillSetup",
     Kind::SpinEdit,
     "Seite1",
     {432, 90, 41, 22},
     "4",
     "Set the bot-skill (0-10; not really a limit :)"},
    {"Trenner", Kind::Panel, "Seite1", {0, 128, 505, 9}, "", ""},
    {"MapLabel", Kind::Panel, "Seite1", {8, 96, 41, 25}, "Map", ""},
    {"BotSkillLabel", Kind::Panel, "Seite1", {360, 88, 65, 25}, "Bot Skill", ""},
    {"PlayerSetupGroup",
     Kind::GroupBox,
     "Seite1",
     {0, 144, 193, 113},
     " Player Setup ",
     "General player setup"},
    {"GameSetupGroup",
     Kind::GroupBox,
     "Seite1",
     {208, 144, 297, 113},
     " Game Setup ",
     "General game setup"},
    {"DMFragWahl",
     Kind::SpinEdit,
     "Limits",
     {80, 18, 49, 22},
     "30",
     "Set the fraglimit (0 for no limit)"},
    {"DMTimeWahl",
     Kind::SpinEdit,
     "Limits",
     {80, 50, 49, 22},
     "30",
     "Set the timelimit (0 for no limit)"},
    {"LMSFragWahl",
     Kind::SpinEdit,
     "Limits",
     {224, 18, 49, 22},
     "5",
     "Set the Last Man Standing-frags (1-10)"},
    {"LMSTimeWahl",
     Kind::SpinEdit,
     "Limits",
     {224, 50, 49, 22},
     "15",
     "Set the timelimit to join LMS games (5-30 sec)"},
    {"LMSFragLabel", Kind::Panel, "Limits", {152, 16, 65, 25}, "LMS Frags", ""},
    {"LMSTimeLable", Kind::Panel, "Limits", {152, 48, 65, 25}, "LMS Time", ""},
    {"FraglimitLabel", Kind::Panel, "Limits", {8, 16, 65, 25}, "Fraglimit", ""},
    {"TimelimitLabel", Kind::Panel, "Limits", {8, 80, 65, 25}, "Cashlimit", ""},
    {"Panel2", Kind::Panel, "Limits", {8, 48, 65, 25}, "Timelimit", ""},
    {"CashLimitSetup",
     Kind::SpinEdit,
     "Limits",
     {80, 82, 57, 22},
     "1000",
     "Set the cashlimit for Bagman games"},
    {"PlayerNameLabel", Kind::Panel, "PlayerSetupGroup", {8, 16, 57, 25}, "Name", ""},
    {"PlayerNameSetup",
     Kind::Edit,
     "PlayerSetupGroup",
     {72, 18, 105, 21},
     "Player",
     "Enter your (nick)name"},
    {"WelcheHand", Kind::ComboBox, "PlayerSetupGroup", {72, 50, 65, 21}, "", "Choose you handness"},
    {"HandnessLabel", Kind::Panel, "PlayerSetupGroup", {8, 48, 57, 25}, "Handness", ""},
    {"CrosshairLabel", Kind::Panel, "PlayerSetupGroup", {8, 80, 57, 25}, "Crosshair", ""},
    {"Fadenkreuz",
     Kind::ComboBox,
     "PlayerSetupGroup",
     {72, 82, 65, 21},
     "",
     "Choose your crosshair"},
    {"KPDirLabel", Kind::Panel, "GameSetupGroup", {16, 40, 89, 25}, "Kingpin directory", ""},
    {"BotDirLabel", Kind::Panel, "GameSetupGroup", {16, 76, 89, 25}, "Kraze directory", ""},
    {"BotPfadSetup",
     Kind::Edit,
     "GameSetupGroup",
     {112, 78, 73, 21},
     "",
     "Your Kraze subdirectory"},
    {"KingpinPfad", Kind::Edit, "GameSetupGroup", {112, 42, 161, 21}, "", "Your Kingpin directory"},
    {"KrazeSetup",
     Kind::RadioButton,
     "GameSetupGroup",
     {16, 16, 73, 17},
     "KrazeBOT",
     "Select the Bot you want to use"},
    {"ColdNightSetup",
     Kind::RadioButton,
     "GameSetupGroup",
     {112, 16, 89, 17},
     "ColdNightBOT",
     "Select the Bot you want to use"},
    {"CurrentDMFlagsLabel", Kind::Label, "Seite2", {304, 138, 85, 13}, "Current DM Flags:", ""},
    {"DMFlagGroup",
     Kind::GroupBox,
     "Seite2",
     {8, 8, 273, 137},
     " DM Flags ",
     "Set the general game options"},
    {"OtherGroup", Kind::GroupBox, "Seite2", {304, 8, 193, 121}, " Other settings ", ""},
    {"ShowDMFlags", Kind::Edit, "Seite2", {312, 156, 73, 21}, "16", "Current DM-flags"},
    {"PreSetGroup",
     Kind::GroupBox,
     "Seite2",
     {8, 152, 273, 97},
     " Presets ",
     "Some DM Flag presets"},
    {"SetDMFlag", Kind::Button, "Seite2", {392, 156, 49, 22}, "Set", "Set the entered DM-flags"},
    {"ResetDMFlags",
     Kind::Button,
     "Seite2",
     {448, 156, 49, 22},
     "Reset",
     "Reset all DM-flag settings"},
    {"FallingDamage",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 112, 113, 17},
     "No falling damage",
     "Disables damage taken from falling"},
    {"WeaponsStay",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 48, 97, 17},
     "Weapons stay",
     "Weapons stay when picked up"},
    {"AllowHealth",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 16, 97, 17},
     "No health",
     "Removes all heath packs"},
    {"AllowArmor", Kind::CheckBox, "DMFlagGroup", {8, 32, 97, 17}, "No armor", "Diables armor"},
    {"SpawnFarthest",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 80, 97, 17},
     "Spawn farthest",
     "Spawn in the unbusiest part of the map"},
    {"SameMap",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 80, 97, 17},
     "Same map",
     "Map reamins after games"},
    {"TeamplayByModel",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 32, 137, 17},
     "Teamplay by model, skin ",
     "All teammates use the same model and skin"},
    {"ForceRespawn",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 64, 97, 17},
     "Force respawn",
     "Auto respawn"},
    {"AllowExit",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 96, 97, 17},
     "Allow exit",
     "Players are allowed to use the level exits"},
    {"InfiniteAmmo",
     Kind::CheckBox,
     "DMFlagGroup",
     {8, 96, 97, 17},
     "Infinite ammo",
     "Infinite ammo for all weapons"},
    {"FixedFOV",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 112, 97, 17},
     "Fixed F.o.V.",
     "All players use the same F.o.V."},
    {"FriendlyDamage",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 48, 113, 17},
     "No friendly damage",
     "Prevents you from hurting your teammates"},
    {"AutoAssignTeams",
     Kind::CheckBox,
     "DMFlagGroup",
     {128, 16, 113, 17},
     "Auto assign teams",
     "Auto assigns all players to teams"},
    {"MaxClientsSetup",
     Kind::SpinEdit,
     "OtherGroup",
     {88, 50, 41, 22},
     "16",
     "Maximum no. of players (1-32)"},
    {"CheatsSetup",
     Kind::CheckBox,
     "OtherGroup",
     {8, 100, 97, 17},
     "Allow cheats",
     "Do you want to allow cheating?"},
    {"MaxClientsLabel", Kind::Panel, "OtherGroup", {8, 48, 73, 25}, "Max clients", ""},
    {"RealModeSetup",
     Kind::CheckBox,
     "OtherGroup",
     {8, 78, 129, 17},
     "Enable Real Mode",
     "Enables the DM Real Mode"},
    {"HostnameLabel", Kind::Panel, "OtherGroup", {8, 16, 73, 25}, "Hostname", ""},
    {"HostnameSetup", Kind::Edit, "OtherGroup", {88, 20, 89, 21}, "Kingpin Host", ""},
    {"ZweiDuell",
     Kind::Button,
     "PreSetGroup",
     {8, 16, 81, 33},
     "2 Player Duel",
     "Preset for a 1 on 1 duel"},
    {"VierWeniger",
     Kind::Button,
     "PreSetGroup",
     {96, 16, 81, 33},
     "4- Deathmatch",
     "Preset for a 4 or less player DM"},
    {"VierMehr",
     Kind::Button,
     "PreSetGroup",
     {184, 16, 81, 33},
     "4+ Deathmatch",
     "Preset for a 4 or more player DM"},
    {"Teamplay",
     Kind::Button,
     "PreSetGroup",
     {96, 56, 81, 33},
     "Teamplay",
     "Preset for a teamplay match"},
    {"Label2", Kind::Label, "TabSheet1", {8, 8, 67, 13}, "Bot config file:", ""},
    {"BotFilesGroup",
     Kind::GroupBox,
     "TabSheet1",
     {368, 8, 129, 201},
     " Bot files",
     "Access to the bot files"},
    {"BotDateiAnzeige",
     Kind::Memo,
     "TabSheet1",
     {8, 24, 353, 233},
     "",
     "Content of the config file"},
    {"Bevel1", Kind::Bevel, "BotFilesGroup", {8, 128, 113, 9}, "", ""},
    {"Panel1", Kind::Panel, "BotFilesGroup", {44, 16, 41, 25}, "File", ""},
    {"BotConfigAnwahl",
     Kind::ComboBox,
     "BotFilesGroup",
     {8, 44, 113, 21},
     "",
     "Choose a file or enter a new one"},
    {"BotConfigLoad", Kind::Button, "BotFilesGroup", {28, 72, 75, 25}, "Load", "Load the file"},
    {"BotConfigSave",
     Kind::Button,
     "BotFilesGroup",
     {28, 104, 75, 25},
     "Save",
     "Save data to the file"},
    {"DefFileLabel", Kind::Panel, "BotFilesGroup", {16, 144, 97, 25}, ".def for ColdNight", ""},
    {"DefFileConfig", Kind::ComboBox, "BotFilesGroup", {8, 174, 113, 21}, "", ""},
};
// Minimum, maximum, step, text length and starting value: BotSkillSetup runs from 0 to 10 by 1,
// takes two characters and starts at 4. A change of range here also concerns the spin table of the
// settings tests, which repeats the first three numbers.
const std::vector<SpinRow> kSpinRows = {
    {"BotSkillSetup", 0, 10, 1, 2, 4},    {"DMFragWahl", 0, 999, 5, 3, 30},
    {"DMTimeWahl", 0, 999, 5, 3, 30},     {"LMSFragWahl", 0, 10, 1, 2, 5},
    {"LMSTimeWahl", 5, 30, 5, 2, 15},     {"CashLimitSetup", 0, 10000, 100, 5, 1000},
    {"MaxClientsSetup", 0, 32, 1, 2, 16},
};
// For WelcheHand and Fadenkreuz the position of a word is the number stored in the settings, so
// Right, Left and Center mean 0, 1 and 2. Reordering these items would change what a choice
// stores.
const std::vector<ComboRow> kComboRows = {
    {"MapWahl",
     {" ", "kpdm1", "kpdm2", "kpdm3", "kpdm4", "kpdm5", "team_pv", "team_rc", "team_sr"}},
    {"WelcheHand", {"Right", "Left", "Center"}},
    {"Fadenkreuz", {"None", "Cross", "Dot", "Angle"}},
    {"BotConfigAnwahl", {"kpdm1", "kpdm2", "kpdm3", "kpdm4", "kpdm5", "botdata"}},
    {"DefFileConfig", {"bot.def", "bot1.def", "bot2.def", "bot_pd.def", "ladies.def"}},
};
// Neither bot button is checked yet, while the game mode group already has DMNormal and ExitSave
// is on.
const std::vector<CheckRow> kCheckRows = {
    {"Launch", false},         {"ExitSave", true},         {"DMNormal", true},
    {"DMLMS", false},          {"DMTeamplay", false},      {"KrazeSetup", false},
    {"ColdNightSetup", false}, {"FallingDamage", false},   {"WeaponsStay", false},
    {"AllowHealth", false},    {"AllowArmor", false},      {"SpawnFarthest", false},
    {"SameMap", false},        {"TeamplayByModel", false}, {"ForceRespawn", false},
    {"AllowExit", false},      {"InfiniteAmmo", false},    {"FixedFOV", false},
    {"FriendlyDamage", false}, {"AutoAssignTeams", false}, {"CheatsSetup", false},
    {"RealModeSetup", false},
};

// The main window made as at start, before FormCreate: no settings file is read.
struct MainWindowLayout : ::testing::Test {
    // The form is constructed with the application and the shell, so both are declared before it
    // and are destroyed after it.
    forms::Application app{"Quorvel"};
    test::RecordingShell shell;
    TForm1 form{app, shell};

    const Control& control(const std::string& name) const {
        const Control* found = form.find(name);
        // Throwing puts the missing name into the failure and ends the test before a null pointer
        // is used.
        if (found == nullptr)
            throw std::runtime_error("no control " + name);
        return *found;
    }
    template <class T>
    const T& as(const std::string& name) const {
        // A cast to a reference throws std::bad_cast when the control is of another class, so
        // callers need no null check.
        return dynamic_cast<const T&>(control(name));
    }
};

TEST_F(MainWindowLayout, EveryControlHasItsKindContainerPlaceTextAndHint) {
    for (const LayoutRow& row : kMainWindowRows) {
        // Adds the control's name to each failure below, which would otherwise show just the two
        // values.
        SCOPED_TRACE(row.name);
        const Control& c = control(row.name);
        EXPECT_EQ(c.kind(), row.kind);
        // Stops the test instead of going on, because the next line goes through the pointer.
        ASSERT_NE(c.parent(), nullptr);
        EXPECT_EQ(c.parent()->name(), row.parent);
        EXPECT_EQ(c.bounds(), row.bounds);
        EXPECT_EQ(shownText(c), row.text);
        EXPECT_EQ(c.hint(), row.hint);
        EXPECT_TRUE(c.enabled());
        // True even for controls on the pages behind the first, so this is the control's own
        // setting and not whether it can be seen at the moment.
        EXPECT_TRUE(c.visible());
    }
}

TEST_F(MainWindowLayout, TheWindowHoldsNoOtherControls) {
    // A lookup by name gives one control, so a second one of the same name would escape the row
    // test; counting the names finds it.
    std::map<std::string, int> names;
    for (const auto& owned : form.controls())
        ++names[owned->name()];
    for (const auto& [name, count] : names)
        EXPECT_EQ(count, 1) << name;
    // The pages have no rows in the table, so they are added by hand.
    Strings expected = {"Seite1", "Seite2", "TabSheet1"};
    for (const LayoutRow& row : kMainWindowRows)
        expected.push_back(row.name);
    // With unique names, equal sizes and every expected name present, there is no room for an
    // extra control. A control added to the window therefore needs a row too.
    EXPECT_EQ(form.controls().size(), expected.size());
    for (const auto& name : expected)
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(MainWindowLayout, WindowPlaceSizeFrameAndLook) {
    EXPECT_EQ(form.name(), "Form1");
    EXPECT_EQ(form.bounds(), (Bounds{241, 172, 514, 329}));
    EXPECT_EQ(form.frame(), forms::FrameStyle::FixedSingle);
    EXPECT_EQ(form.background(), Color::ButtonFace);
    // The lines after this pin down what the default font is, which gives the comparisons with
    // forms::Font{} in other tests a fixed meaning.
    EXPECT_EQ(form.font(), forms::Font{});
    EXPECT_EQ(form.font().family, "MS Sans Serif");
    EXPECT_EQ(form.font().pixelHeight, 11);
    EXPECT_EQ(form.font().color, Color::WindowText);
    EXPECT_FALSE(form.font().bold);
}

TEST_F(MainWindowLayout, PagesInTabOrderOpeningOnTheFirst) {
    const auto& pages = as<forms::PageControl>("Inhalt");
    Strings names, captions;
    // The children of the page control are its pages, and their order is the order of the tabs.
    for (const Control* page : pages.children()) {
        EXPECT_EQ(page->kind(), Kind::Page);
        names.push_back(page->name());
        captions.push_back(shownText(*page));
    }
    EXPECT_EQ(names, (Strings{"Seite1", "Seite2", "TabSheet1"}));
    EXPECT_EQ(captions, (Strings{"General Settings", "DM-Flags", "Bots"}));
    // Counted from 0, so the window opens on Seite1.
    EXPECT_EQ(pages.activePage(), 0u);
    for (const auto& name : names)
        EXPECT_EQ(control(name).hint(), "") << name;
}

TEST_F(MainWindowLayout, FocusOrderIsTheRowOrderInEachContainer) {
    // Sorts the rows by container while keeping their order in the table. Form1 gets Inhalt,
    // Button1, Launch, ToolTip, InfoButton and ExitSave, and Limits gets its own list starting
    // with DMFragWahl.
    std::map<std::string, Strings> expected;
    for (const LayoutRow& row : kMainWindowRows)
        expected[row.parent].push_back(row.name);
    // Filled in here because the pages have no rows.
    expected["Inhalt"] = {"Seite1", "Seite2", "TabSheet1"};
    for (const auto& [parent, names] : expected) {
        Strings actual;
        // The window is not one of the controls it holds, so it is taken directly instead of being
        // looked up.
        const Control& container = parent == "Form1" ? form : control(parent);
        for (const Control* child : container.children())
            actual.push_back(child->name());
        // Compares whole lists, so a missing, extra or moved child fails, and the message names
        // the container.
        EXPECT_EQ(actual, names) << "in " << parent;
    }
}

TEST_F(MainWindowLayout, SpinFieldsHaveTheirRangeStepLengthAndValue) {
    for (const SpinRow& row : kSpinRows) {
        SCOPED_TRACE(row.name);
        const auto& spin = as<forms::SpinEdit>(row.name);
        EXPECT_EQ(spin.range().minimum, row.minimum);
        EXPECT_EQ(spin.range().maximum, row.maximum);
        EXPECT_EQ(spin.range().step, row.step);
        EXPECT_EQ(spin.range().maxLength, row.maxLength);
        EXPECT_EQ(spin.value(), row.value);
        // The text is the plain decimal number, without separators: 1000 shows as "1000".
        EXPECT_EQ(spin.text(), std::to_string(row.value));
    }
}

TEST_F(MainWindowLayout, ComboBoxesHaveTheirItems) {
    for (const ComboRow& row : kComboRows) {
        SCOPED_TRACE(row.name);
        const auto& combo = as<forms::ComboBox>(row.name);
        EXPECT_EQ(combo.items(), row.items);
        // Only the map list is sorted, which agrees with its table row, where the blank comes
        // before the names. The other lists keep the order they are given.
        EXPECT_EQ(combo.sorted(), row.name == "MapWahl");
        // Nine rows show the nine map items without scrolling; the longest of the other lists has
        // six items and fits into eight rows.
        EXPECT_EQ(combo.dropDownRows(), row.name == "MapWahl" ? 9 : 8);
    }
}

TEST_F(MainWindowLayout, ChecksAndRadiosStartInTheirStates) {
    for (const CheckRow& row : kCheckRows) {
        const Control& c = control(row.name);
        // The two classes are cast separately, each to its own checked method. A row naming any
        // other kind ends up in the radio button cast and throws.
        const bool checked = c.kind() == Kind::CheckBox
                                 ? dynamic_cast<const forms::CheckBox&>(c).checked()
                                 : dynamic_cast<const forms::RadioButton&>(c).checked();
        EXPECT_EQ(checked, row.checked) << row.name;
    }
}

TEST_F(MainWindowLayout, TheSwitchesAreTheDMFlagGroupInSwitchOrder) {
    Strings order;
    for (const forms::CheckBox* box : form.dmFlagSwitches())
        order.push_back(box->name());
    // Not the focus order of the group, which begins with FallingDamage. The two orders are
    // separate expectations, so moving a check box in one must not be copied into the other.
    EXPECT_EQ(order,
              (Strings{"AllowHealth", "AllowArmor", "WeaponsStay", "ForceRespawn", "SpawnFarthest",
                       "InfiniteAmmo", "FallingDamage", "AutoAssignTeams", "TeamplayByModel",
                       "FriendlyDamage", "SameMap", "AllowExit", "FixedFOV"}));
}

TEST_F(MainWindowLayout, StatusStripLook) {
    const auto& strip = as<forms::Panel>("ToolTip");
    // Raised outside and lowered inside, the reverse of the label panels, which is why the test of
    // those leaves this panel out.
    EXPECT_EQ(strip.outerBevel(), BevelCut::Raised);
    EXPECT_EQ(strip.innerBevel(), BevelCut::Lowered);
    EXPECT_EQ(strip.background(), Color::InactiveCaption);
    EXPECT_EQ(strip.font().family, "Times New Roman");
    EXPECT_EQ(strip.font().pixelHeight, 13);
    EXPECT_TRUE(strip.font().bold);
    EXPECT_EQ(strip.font().color, Color::Window);
}

TEST_F(MainWindowLayout, LabelPanelsAndTheSeparatorAreLoweredOutsideRaisedInside) {
    for (const LayoutRow& row : kMainWindowRows) {
        // The separator Trenner is a panel as well and stays in the loop; ToolTip has the opposite
        // bevels.
        if (row.kind != Kind::Panel || row.name == "ToolTip")
            continue;
        const auto& panel = as<forms::Panel>(row.name);
        EXPECT_EQ(panel.outerBevel(), BevelCut::Lowered) << row.name;
        EXPECT_EQ(panel.innerBevel(), BevelCut::Raised) << row.name;
    }
}

TEST_F(MainWindowLayout, ParticularLooks) {
    // These are single departures from the common look; MapLabel below stands for a label panel
    // that keeps the default font.
    EXPECT_EQ(control("BotSkillLabel").background(), Color::Menu);
    EXPECT_EQ(control("TimelimitLabel").font().color, Color::MenuText);
    EXPECT_EQ(control("MapLabel").font(), forms::Font{});
    EXPECT_TRUE(control("BotPfadSetup").font().bold);
    EXPECT_FALSE(control("PlayerNameSetup").font().bold);
    // This field only shows the directory, so it refuses typing and has the menu colour, whereas
    // the bot directory and the DM flags can be edited.
    const auto& kingpinDir = as<forms::Edit>("KingpinPfad");
    EXPECT_TRUE(kingpinDir.readOnly());
    EXPECT_EQ(kingpinDir.background(), Color::Menu);
    EXPECT_FALSE(as<forms::Edit>("BotPfadSetup").readOnly());
    EXPECT_FALSE(as<forms::Edit>("ShowDMFlags").readOnly());
}

// Assistive tools name each input after the label panel or label beside it, in its container.
TEST_F(MainWindowLayout, EveryInputIsNamedByTheLabelBesideIt) {
    // Go by the captions and not the names here: Panel2 reads Timelimit and belongs to DMTimeWahl,
    // while TimelimitLabel reads Cashlimit and belongs to CashLimitSetup.
    const std::map<std::string, std::string> labelOf = {
        {"MapWahl", "MapLabel"},
        {"BotSkillSetup", "BotSkillLabel"},
        {"DMFragWahl", "FraglimitLabel"},
        {"DMTimeWahl", "Panel2"},
        {"CashLimitSetup", "TimelimitLabel"},
        {"LMSFragWahl", "LMSFragLabel"},
        {"LMSTimeWahl", "LMSTimeLable"},
        {"PlayerNameSetup", "PlayerNameLabel"},
        {"WelcheHand", "HandnessLabel"},
        {"Fadenkreuz", "CrosshairLabel"},
        {"KingpinPfad", "KPDirLabel"},
        {"BotPfadSetup", "BotDirLabel"},
        {"ShowDMFlags", "CurrentDMFlagsLabel"},
        {"HostnameSetup", "HostnameLabel"},
        {"MaxClientsSetup", "MaxClientsLabel"},
        {"BotDateiAnzeige", "Label2"},
        {"BotConfigAnwahl", "Panel1"},
        {"DefFileConfig", "DefFileLabel"},
    };
    // Maps each input to its label, the same direction as the table, so the two can be compared
    // whole.
    std::map<std::string, std::string> found;
    for (const auto& owned : form.controls()) {
        const Control* target = nullptr;
        // Panels and labels each have their own labelFor. A control is at most one of the two, so
        // at most one of these casts sets the target.
        if (const auto* panel = dynamic_cast<const forms::Panel*>(owned.get()))
            target = panel->labelFor();
        if (const auto* label = dynamic_cast<const forms::Label*>(owned.get()))
            target = label->labelFor();
        if (target == nullptr)
            continue;
        // A label in another container would not stand beside its input.
        EXPECT_EQ(target->parent(), owned->parent()) << owned->name();
        // emplace reports false when the name is already there, so a second label pointing at the
        // same input fails here instead of being dropped unnoticed.
        EXPECT_TRUE(found.emplace(target->name(), owned->name()).second) << target->name();
    }
    // Fails in both directions: for a pair the window lacks and for a link the table does not
    // list.
    EXPECT_EQ(found, labelOf);
    // Every input is among them.
    for (const auto& owned : form.controls()) {
        // These kinds have no caption of their own, unlike buttons, check boxes and radio buttons.
        // The loop goes over the window and not the table, so a new input without a label is
        // caught even if nobody extended the table.
        const Kind kind = owned->kind();
        if (kind == Kind::Edit || kind == Kind::SpinEdit || kind == Kind::ComboBox ||
            kind == Kind::Memo) {
            EXPECT_TRUE(found.contains(owned->name())) << owned->name();
        }
    }
    // The strip is marked as a status text, which a label panel must not be.
    EXPECT_TRUE(as<forms::Panel>("ToolTip").isStatus());
    EXPECT_FALSE(as<forms::Panel>("FraglimitLabel").isStatus());
}

TEST_F(MainWindowLayout, NoHandlerRunsWhileTheControlsAreMade) {
    // The controls already show values at this point, such as 16 clients and a frag limit of 30. A
    // handler run during construction would have copied them here, so empty texts and zeros prove
    // that none did.
    const LaunchSettings& s = form.settings;
    for (const std::string* text :
         {&s.DMType, &s.Map, &s.PlayerName, &s.KingpinDir, &s.BotFile, &s.CurrentBot, &s.KrazePfad,
          &s.CNPfad, &s.Hostname, &s.DefFile}) {
        EXPECT_EQ(*text, "");
    }
    for (std::int32_t number :
         {s.DMFrag, s.DMTime, s.LMSFrag, s.LMSTime, s.Cashlimit, s.DMFlags, s.BotSkill, s.Cheats,
          s.RealMode, s.Hand, s.Crosshair, s.MaxClients, s.SaveSettings, s.BotMode}) {
        EXPECT_EQ(number, 0);
    }
    // Nothing has put a hint on display or started a program either.
    EXPECT_EQ(app.hint(), "");
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(MainWindowLayout, HandlersAreWiredOnceTheWindowIsMade) {
    // The same window, after construction, does copy changes into the record: the empty record
    // above is not the sign of missing wiring.
    form.DMLMS.userClick();
    form.PlayerNameSetup.userEdit("Nick");
    // The field starts at 16 and its step is 1, so the arrow gives the 17 expected below.
    form.MaxClientsSetup.userStep(+1);
    form.CheatsSetup.userClick();
    EXPECT_EQ(form.settings.DMType, "deathmatch 2");
    EXPECT_EQ(form.settings.PlayerName, "Nick");
    EXPECT_EQ(form.settings.MaxClients, 17);
    EXPECT_EQ(form.settings.Cheats, 1);
}

// ---- About dialog ----

struct AboutRow {
    // There is no column for the container, because each control here lies directly in the dialog.
    std::string name;
    Kind kind;
    Bounds bounds;  // width 0: the label sizes itself to its text
    std::string caption;
    std::string hint;
};

struct AboutLayout : ::testing::Test {
    // The dialog is constructed with the application, the shell and the contacts, so these are
    // declared before it.
    forms::Application app{"Quorvel"};
    test::RecordingView view;
    test::RecordingShell shell;
    // Mail, ICQ number and two web addresses, in the order the dialog shows them. They are made
    // up, so the tests can tell that the dialog uses what it is given.
    AboutContacts contacts{"me@example.org", "12345", "http://example.org/",
                           "http://bots.example.org/"};
    TForm2 about{app, shell, contacts};
    // Attaches the recorder, so that errors, their titles and ended dialogs can be checked
    // afterwards.
    void SetUp() override { app.setView(&view); }
    const Control& control(const std::string& name) const {
        // Searches the dialog alone: names such as Panel1, Label2, Bevel1 and Button1 also exist
        // in the main window.
        const Control* found = about.find(name);
        if (found == nullptr)
            throw std::runtime_error("no control " + name);
        return *found;
    }
};

TEST_F(AboutLayout, DialogPlaceSizeFrameAndHidden) {
    EXPECT_EQ(about.name(), "Form2");
    EXPECT_EQ(about.caption(), "About");
    EXPECT_EQ(about.bounds(), (Bounds{365, 232, 234, 186}));
    EXPECT_EQ(about.frame(), forms::FrameStyle::Dialog);
    EXPECT_EQ(about.background(), Color::ButtonFace);
    // Constructing the dialog must not show it.
    EXPECT_FALSE(about.visible());
}

TEST_F(AboutLayout, EveryControlInFocusOrderWithItsPlaceCaptionAndHint) {
    // For the link labels the hint is the target a click opens, which may differ from the caption:
    // the mail label adds "mailto:", Label6 adds "index.html", and Label8 uses its text as it is.
    const std::vector<AboutRow> rows = {
        {"Panel1", Kind::Panel, {0, 0, 233, 25}, "Quorvel 0.9", ""},
        {"Label9", Kind::Label, {22, 32, 185, 16}, "Launcher for the KrazeBOT", ""},
        {"Label10", Kind::Label, {36, 48, 155, 16}, "and the ColdNightBOT", ""},
        {"Label1", Kind::Label, {0, 72, 28, 13}, "Email:", ""},
        {"Label2", Kind::Label, {48, 72, 0, 13}, "me@example.org", "mailto:me@example.org"},
        {"Label3", Kind::Label, {0, 88, 28, 13}, "ICQ#:", ""},
        {"Label4", Kind::Label, {48, 88, 0, 13}, "12345", ""},
        {"Bevel1", Kind::Bevel, {0, 96, 233, 9}, "", ""},
        {"Label5", Kind::Label, {0, 112, 26, 13}, "Web:", ""},
        {"Label6",
         Kind::Label,
         {48, 112, 0, 13},
         "http://example.org/",
         "http://example.org/index.html"},
        {"Label7", Kind::Label, {0, 128, 64, 13}, "KrazeBot and", ""},
        {"Label11", Kind::Label, {0, 144, 65, 13}, "ColdNightBot:", ""},
        {"Label8",
         Kind::Label,
         {72, 144, 0, 13},
         "http://bots.example.org/",
         "http://bots.example.org/"},
        {"Button1", Kind::Button, {12, 160, 209, 25}, "Back", ""},
    };
    Strings order;
    for (const Control* child : about.children())
        order.push_back(child->name());
    Strings expected;
    for (const AboutRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Collected during the loop and compared afterwards, so the rows must be in focus order.
        expected.push_back(row.name);
        const Control& c = control(row.name);
        EXPECT_EQ(c.kind(), row.kind);
        // Compares the address, so a control placed inside the title panel would fail.
        EXPECT_EQ(c.parent(), &about);
        EXPECT_EQ(c.bounds().left, row.bounds.left);
        EXPECT_EQ(c.bounds().top, row.bounds.top);
        EXPECT_EQ(c.bounds().height, row.bounds.height);
        // Bounds are compared part by part because the width of a self-sizing label depends on its
        // text and font. Label2 has 0 in its row, so just its left, top and height are checked.
        if (row.bounds.width != 0) {
            EXPECT_EQ(c.bounds().width, row.bounds.width);
        }
        EXPECT_EQ(shownText(c), row.caption);
        EXPECT_EQ(c.hint(), row.hint);
    }
    EXPECT_EQ(order, expected);
    // The children already match the rows, so an equal total means that no control is nested
    // deeper in the dialog.
    EXPECT_EQ(about.controls().size(), rows.size());
}

TEST_F(AboutLayout, Looks) {
    const auto& title = dynamic_cast<const forms::Panel&>(control("Panel1"));
    EXPECT_EQ(title.font().family, "Times New Roman");
    EXPECT_EQ(title.font().pixelHeight, 16);
    EXPECT_TRUE(title.font().bold);
    // No outer bevel but a raised inner one and a single border, unlike the label panels of the
    // main window.
    EXPECT_EQ(title.outerBevel(), BevelCut::None);
    EXPECT_EQ(title.innerBevel(), BevelCut::Raised);
    EXPECT_TRUE(title.singleBorder());
    for (const char* name : {"Label9", "Label10"}) {
        EXPECT_EQ(control(name).font().family, "MS Sans Serif") << name;
        EXPECT_EQ(control(name).font().pixelHeight, 13) << name;
        EXPECT_TRUE(control(name).font().bold) << name;
    }
    // Colour is the one thing in which the links differ: navy for mail, maroon for the web. The
    // underline and the hand cursor are common to them.
    struct LinkLook {
        const char* name;
        Color color;
    };
    for (const LinkLook& link : {LinkLook{"Label2", Color::Navy}, LinkLook{"Label6", Color::Maroon},
                                 LinkLook{"Label8", Color::Maroon}}) {
        const auto& label = dynamic_cast<const forms::Label&>(control(link.name));
        EXPECT_EQ(label.font().color, link.color) << link.name;
        EXPECT_TRUE(label.font().underline) << link.name;
        EXPECT_TRUE(label.handCursor()) << link.name;
    }
    EXPECT_EQ(control("Label2").background(), Color::ButtonFace);
    // The labels that are neither links nor the two bold title lines must keep the default font
    // entirely and show no sign of being clickable.
    for (const char* name : {"Label1", "Label3", "Label4", "Label5", "Label7", "Label11"}) {
        const auto& label = dynamic_cast<const forms::Label&>(control(name));
        EXPECT_FALSE(label.handCursor()) << name;
        EXPECT_FALSE(label.font().underline) << name;
        EXPECT_EQ(label.font(), forms::Font{}) << name;
    }
}

TEST_F(AboutLayout, LinksOpenTheirHintAndTheDialogStaysOpen) {
    // Label8 is clicked twice to show that a link still works after its first use, which gives
    // four calls for three links.
    for (const char* name : {"Label2", "Label6", "Label8", "Label8"}) {
        app.dispatch([&] { dynamic_cast<forms::Label&>(*about.find(name)).userClick(); });
    }
    // The first part of each call is the label's hint and the other two are empty.
    EXPECT_EQ(shell.calls, (std::vector<test::ShellCall>{{"mailto:me@example.org", "", ""},
                                                         {"http://example.org/index.html", "", ""},
                                                         {"http://bots.example.org/", "", ""},
                                                         {"http://bots.example.org/", "", ""}}));
    // No dialog was reported as ended, so following a link does not close this one.
    EXPECT_TRUE(view.modalEnded.empty());
}

TEST_F(AboutLayout, PlainLabelsTitleAndBevelDoNothing) {
    for (const char* name :
         {"Label1", "Label3", "Label4", "Label5", "Label7", "Label9", "Label10", "Label11"}) {
        // Goes through dispatch as the link test does, so an error would reach the view and be
        // seen below.
        app.dispatch([&] { dynamic_cast<forms::Label&>(*about.find(name)).userClick(); });
    }
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(view.modalEnded.empty());
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(AboutLayout, BackEndsTheModalDialog) {
    app.dispatch([&] { about.Button1.userClick(); });
    // The view is told the name of the dialog that ends, so this also shows that it is Form2 and
    // that it ends once.
    EXPECT_EQ(view.modalEnded, Strings{"Form2"});
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(AboutLayout, AFailingLinkIsShownAndTheDialogStaysOpen) {
    // A start that fails outright (no program to open links with) is shown like any error.
    shell.failWith = "Cannot start xdg-open";
    // The error raised by the shell must not escape the dispatch; it is shown through the view
    // instead.
    app.dispatch([&] { about.Label8.userClick(); });
    // One call: the start was tried and not repeated after the failure.
    EXPECT_EQ(shell.calls.size(), 1u);
    // The shown message ends with a full stop that the shell's own text lacks.
    EXPECT_EQ(view.errors, Strings{"Cannot start xdg-open."});
    // The error appears under the application's name, not the dialog's caption About.
    EXPECT_EQ(view.titles, Strings{"Quorvel"});
    EXPECT_TRUE(view.modalEnded.empty());
}

}  // namespace
}  // namespace quorvel
