// What assistive tools learn through Qt's accessibility layer, and what their actions do.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

// Throws instead of returning null, so callers can take a reference and chain calls such as
// actionInterface() without testing each time. Qt owns the returned interface through its cache,
// so callers must not delete it, and the reference must not be used once the widget is gone.
QAccessibleInterface& accessibleOf(QWidget* widget) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
    if (found == nullptr)
        throw std::logic_error("no accessible interface");
    return *found;
}

// Converts to std::string so the result compares directly with the literals in the tables and with
// captions and hints from the model.
std::string textOf(QAccessibleInterface& iface, QAccessible::Text kind) {
    return toAnsi(iface.text(kind));
}

using Accessibility = LiveWindow;

// One expected row: where to find a control, then the three things its interface must report. An
// empty description is itself an expectation, since it is compared like any other.
struct Described {
    const char* form;  // "main" or "about"
    const char* name;
    // Empty means no tab switch is made for the row. That differs from 0, which does select the
    // first page, because the loop tests whether a value is present and not whether it is
    // non-zero.
    std::optional<std::size_t> page;
    QAccessible::Role role;
    const char* accessibleName;
    const char* description;
};

TEST_F(Accessibility, ControlsReportTheirRoleNameAndHint) {
    // A control name is unique only within its form: Button1 appears once as Launch in the main
    // window and once as Back in the about window, so each row also carries the form.
    const Described table[] = {
        {"main", "DMFragWahl", 0, QAccessible::SpinBox, "Fraglimit",
         "Set the fraglimit (0 for no limit)"},
        {"main", "CashLimitSetup", 0, QAccessible::SpinBox, "Cashlimit",
         "Set the cashlimit for Bagman games"},
        {"main", "PlayerNameSetup", 0, QAccessible::EditableText, "Name", "Enter your (nick)name"},
        {"main", "MapWahl", 0, QAccessible::ComboBox, "Map",
         "Choose the map you want to play or enter a map name"},
        {"main", "WelcheHand", 0, QAccessible::ComboBox, "Handness", "Choose you handness"},
        {"main", "KingpinPfad", 0, QAccessible::EditableText, "Kingpin directory",
         "Your Kingpin directory"},
        {"main", "DMNormal", 0, QAccessible::RadioButton, "regular Deathmatch", ""},
        {"main", "KrazeSetup", 0, QAccessible::RadioButton, "KrazeBOT",
         "Select the Bot you want to use"},
        {"main",
         "ExitSave",
         {},
         QAccessible::CheckBox,
         "Save settings",
         "Saves setting after clicking on Launch"},
        {"main", "Button1", {}, QAccessible::Button, "Launch", "Launch KP and Kraze!"},
        {"main", "Limits", 0, QAccessible::Grouping, " Limits ", "Set all the limits"},
        {"main", "FraglimitLabel", 0, QAccessible::StaticText, "Fraglimit", ""},
        {"main", "ToolTip", {}, QAccessible::StatusBar, "Welcome to Quorvel!", ""},
        {"main", "ShowDMFlags", 1, QAccessible::EditableText,
         "Current DM Flags:", "Current DM-flags"},
        {"main", "HostnameSetup", 1, QAccessible::EditableText, "Hostname", ""},
        {"main", "MaxClientsSetup", 1, QAccessible::SpinBox, "Max clients",
         "Maximum no. of players (1-32)"},
        {"main", "AllowHealth", 1, QAccessible::CheckBox, "No health", "Removes all heath packs"},
        {"main", "BotDateiAnzeige", 2, QAccessible::EditableText,
         "Bot config file:", "Content of the config file"},
        {"main", "BotConfigAnwahl", 2, QAccessible::ComboBox, "File",
         "Choose a file or enter a new one"},
        {"main", "DefFileConfig", 2, QAccessible::ComboBox, ".def for ColdNight", ""},
        {"about", "Label2", {}, QAccessible::Link, "me@example.org", "mailto:me@example.org"},
        {"about", "Label1", {}, QAccessible::StaticText, "Email:", ""},
        {"about", "Button1", {}, QAccessible::Button, "Back", ""},
    };
    session->aboutWindow();  // built, not shown
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // The casts give both branches of the conditional the same type, forms::Form&, so that one
        // find() call serves either window.
        forms::Form& owner = std::string(row.form) == "main" ? static_cast<forms::Form&>(form())
                                                             : static_cast<forms::Form&>(about());
        forms::Control* control = owner.find(row.name);
        // Stops the test here on a misspelt or renamed control, because the pointer is
        // dereferenced below.
        ASSERT_NE(control, nullptr);
        // The page is brought up before the control's widget is looked up. A row without a page
        // runs on whichever page the previous row left open.
        if (row.page)
            showPage(*row.page);
        QAccessibleInterface& iface = accessibleOf(widgetOf(*control));
        EXPECT_EQ(iface.role(), row.role);
        EXPECT_EQ(textOf(iface, QAccessible::Name), row.accessibleName);
        EXPECT_EQ(textOf(iface, QAccessible::Description), row.description);
    }

    // The windows themselves are checked apart from the table, since they are reached through the
    // session and not by a control name. The two must differ in role: Window for the main one,
    // Dialog for the about one.
    EXPECT_EQ(accessibleOf(&session->mainWindow()).role(), QAccessible::Window);
    EXPECT_EQ(textOf(accessibleOf(&session->mainWindow()), QAccessible::Name), "Quorvel");
    EXPECT_EQ(accessibleOf(&session->aboutWindow()).role(), QAccessible::Dialog);
    EXPECT_EQ(textOf(accessibleOf(&session->aboutWindow()), QAccessible::Name), "About");
}

// The value a combo box reports is its text; its name stays its label's whatever is chosen.
TEST_F(Accessibility, ComboBoxIsNamedByItsLabelNotItsText) {
    // The interface is fetched once, before the edit, so the checks below also show that an
    // interface already held by a client reports the new text.
    QAccessibleInterface& map = accessibleOf(widgetOf(form().MapWahl));
    program().app.dispatch([&] { form().MapWahl.userEdit("team_rc"); });
    EXPECT_EQ(textOf(map, QAccessible::Name), "Map");
    EXPECT_EQ(textOf(map, QAccessible::Value), "team_rc");
}

// Each input names its label panel as labelled-by, and the panel names the input it labels.
TEST_F(Accessibility, LabelsAndInputsPointAtEachOther) {
    struct Pair {
        const forms::Control* label;
        const forms::Control* input;
    };
    for (const Pair& pair : {Pair{&form().PlayerNameLabel, &form().PlayerNameSetup},
                             Pair{&form().FraglimitLabel, &form().DMFragWahl},
                             Pair{&form().MapLabel, &form().MapWahl}}) {
        SCOPED_TRACE(pair.input->name());
        QAccessibleInterface& label = accessibleOf(widgetOf(*pair.label));
        QAccessibleInterface& input = accessibleOf(widgetOf(*pair.input));
        // Relations are asked for by the role of the other object: Label on the input returns what
        // labels it, and Labelled on the panel returns what it labels.
        const auto labelledBy = input.relations(QAccessible::Label);
        // Exactly one relation is required, which catches a label registered twice. It has to be
        // an ASSERT because front() on an empty list is undefined.
        ASSERT_EQ(labelledBy.size(), 1);
        // Compares the underlying QObjects, so the test depends on which widget is meant and not
        // on the identity of the interface object.
        EXPECT_EQ(labelledBy.front().first->object(), label.object());
        const auto labelFor = label.relations(QAccessible::Labelled);
        ASSERT_EQ(labelFor.size(), 1);
        EXPECT_EQ(labelFor.front().first->object(), input.object());
    }
}

// A label whose caption the program changes renames its input.
TEST_F(Accessibility, NamesAndDescriptionsFollowTheProgramsChanges) {
    QAccessibleInterface& path = accessibleOf(widgetOf(form().BotPfadSetup));
    EXPECT_EQ(textOf(path, QAccessible::Name), "Kraze directory");
    QTest::mouseClick(&widget<QRadioButton>(form().ColdNightSetup), Qt::LeftButton);
    // Guards the next check: had the click left the caption as it was, a name that never updates
    // would still match it.
    ASSERT_NE(form().BotDirLabel.caption(), "Kraze directory");
    EXPECT_EQ(textOf(path, QAccessible::Name), form().BotDirLabel.caption());
    // So does a description whose hint the program changes.
    EXPECT_EQ(textOf(accessibleOf(widgetOf(form().Button1)), QAccessible::Description),
              form().Button1.hint());
    // The same kind of guard for the hint. It must have moved away from its starting text, or the
    // equality above would prove nothing about following a change.
    EXPECT_NE(form().Button1.hint(), "Launch KP and Kraze!");
}

// Runs a named action the way an assistive tool would. It returns void because ASSERT macros need
// that, and a failed ASSERT leaves only this helper: the calling test carries on with its own
// checks.
void press(QWidget* widget, const QString& action) {
    QAccessibleActionInterface* actions = accessibleOf(widget).actionInterface();
    ASSERT_NE(actions, nullptr);
    // Checked first so that an action the widget does not offer is reported by name, and not just
    // as a later mismatch in state.
    ASSERT_TRUE(actions->actionNames().contains(action)) << toAnsi(action);
    actions->doAction(action);
}

// Follows one toggle the whole way: action, model and widget state, the flags text, the settings
// value and finally the script written on launch.
TEST_F(Accessibility, ToggleActionReachesTheSettingsAndTheScript) {
    showPage(1);
    auto& health = widget<QCheckBox>(form().AllowHealth);
    press(&health, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(form().AllowHealth.checked());
    EXPECT_TRUE(health.isChecked());
    EXPECT_EQ(form().ShowDMFlags.text(), "17");
    EXPECT_EQ(form().settings.DMFlags, 17);

    // Qt's own toggle(), which emits no click, is a click for the model too.
    auto& armor = widget<QCheckBox>(form().AllowArmor);
    // Toggled on and then off again. The flags value leaves 17 and must come back to exactly 17,
    // which shows that clearing a box undoes just its own contribution.
    armor.toggle();
    EXPECT_TRUE(form().AllowArmor.checked());
    EXPECT_NE(form().settings.DMFlags, 17);
    armor.toggle();
    EXPECT_FALSE(form().AllowArmor.checked());
    EXPECT_EQ(form().settings.DMFlags, 17);

    QTest::mouseClick(&widget<KeyButton>(form().Button1), Qt::LeftButton);
    // An error box would mean the launch went wrong, so the test stops before reading the script.
    ASSERT_TRUE(errorBoxes.texts.empty());
    // The line ending is part of the search text: without it, a longer number such as 170 would
    // match too.
    EXPECT_NE(dir.read("kraze/kraze.cfg").find("set dmflags 17\r\n"), std::string::npos);
}

TEST_F(Accessibility, RadioActionsKeepOneModeChecked) {
    auto& normal = widget<QRadioButton>(form().DMNormal);
    auto& bagman = widget<QRadioButton>(form().DMTeamplay);
    // The steps run in order and build on each other. The second repeats the first on a button
    // that is already checked, where a plain toggle would clear it and leave no mode selected.
    const struct {
        QWidget* target;
        QString action;
        const char* dmType;
    } steps[] = {
        {&bagman, QAccessibleActionInterface::toggleAction(), "teamplay 1"},
        {&bagman, QAccessibleActionInterface::toggleAction(), "teamplay 1"},  // stays checked
        {&normal, QAccessibleActionInterface::pressAction(), "deathmatch 1"},
    };
    for (const auto& step : steps) {
        press(step.target, step.action);
        EXPECT_EQ(form().settings.DMType, step.dmType);
        // Model and widget states are gathered in the same button order, so the two vectors can be
        // compared as a whole.
        const std::vector<bool> model = {form().DMNormal.checked(), form().DMLMS.checked(),
                                         form().DMTeamplay.checked()};
        const std::vector<bool> shown = {
            normal.isChecked(), widget<QRadioButton>(form().DMLMS).isChecked(), bagman.isChecked()};
        EXPECT_EQ(shown, model);
        // Counting in the model is enough, since the line above already requires the widgets to
        // match it.
        EXPECT_EQ(std::count(model.begin(), model.end(), true), 1);
    }
    // Unchecking the checked button by hand is refused.
    normal.setChecked(false);
    // The last step left this button checked, so both the widget and the model must still say so
    // after the attempt to clear it.
    EXPECT_TRUE(normal.isChecked());
    EXPECT_TRUE(form().DMNormal.checked());
}

// Text set by an assistive tool (Qt's editable-text interface sets it without an edit signal)
// is a user edit; a read-only field keeps the model's text.
TEST_F(Accessibility, TextSetFromOutsideTheKeyboardReachesTheModelOrIsRefused) {
    QAccessibleEditableTextInterface* name =
        accessibleOf(widgetOf(form().PlayerNameSetup)).editableTextInterface();
    ASSERT_NE(name, nullptr);
    // The end offset is exclusive, so this replaces characters 0 to 5. The result is exactly "Zed"
    // only while the starting name has no more than six characters; a longer one would keep its
    // tail.
    name->replaceText(0, 6, QStringLiteral("Zed"));
    EXPECT_EQ(form().PlayerNameSetup.text(), "Zed");
    EXPECT_EQ(form().settings.PlayerName, "Zed");

    // The field inside a combo box, as the tool sees it: a text child of the box.
    auto& hand = widget<QComboBox>(form().WelcheHand);
    QAccessibleEditableTextInterface* handText =
        accessibleOf(hand.lineEdit()).editableTextInterface();
    ASSERT_NE(handText, nullptr);
    // The end offset comes from the current text, so the whole entry is replaced whatever was
    // selected before. The cast is there because the interface takes int offsets.
    handText->replaceText(0, static_cast<int>(hand.lineEdit()->text().size()),
                          QStringLiteral("Center"));
    // The combo box is checked only after the event loop has run, unlike the plain name field
    // above, which is checked at once.
    runLoopBriefly();
    EXPECT_EQ(form().WelcheHand.text(), "Center");
    EXPECT_EQ(form().settings.Hand, 2);

    auto& path = widget<QLineEdit>(form().KingpinPfad);
    const std::string before = form().KingpinPfad.text();
    // With an empty starting text, a field that was wrongly cleared could not be told from one
    // that was restored.
    ASSERT_FALSE(before.empty());
    // QLineEdit's read-only flag stops typing but not setText(), so the refusal has to come from
    // the link to the model. Both sides are checked: the model keeps its text and the widget is
    // put back to it.
    path.setText(QStringLiteral("elsewhere"));
    EXPECT_EQ(form().KingpinPfad.text(), before);
    EXPECT_EQ(path.text(), fromAnsi(before));
}

// Typing and choosing from the list still run the change handler once each.
TEST_F(Accessibility, ComboHandlerRunsOncePerTypedKeyOrChoice) {
    auto& cross = widget<QComboBox>(form().Fadenkreuz);
    int changes = 0;
    auto handler = form().Fadenkreuz.onChange;
    // Wraps the original handler and still calls it, so the settings keep updating while the calls
    // are counted.
    form().Fadenkreuz.onChange = [&] {
        ++changes;
        handler();
    };
    // Emits the signal a choice from the list gives, without opening the popup. Index 2 must
    // arrive as crosshair 2 with a single handler call.
    emit cross.activated(2);
    runLoopBriefly();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form().settings.Crosshair, 2);
    // Selecting everything makes the first typed key replace the old entry instead of adding to
    // it.
    cross.lineEdit()->selectAll();
    QTest::keyClicks(&cross, "No");
    runLoopBriefly();
    // One call from the list choice plus one for each of the two typed keys makes 3.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(form().Fadenkreuz.text(), "No");
    program().app.dispatch([&] { form().Fadenkreuz.setText("Angle"); });  // the program's own
    runLoopBriefly();
    // The count stays at 3 although the shown text changes: a text set by the program reaches the
    // widget without being taken for a user's change.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(cross.currentText(), QStringLiteral("Angle"));
}

TEST_F(Accessibility, SpinFieldReportsAndTakesTheModelsValue) {
    showPage(1);
    auto& field = widget<SpinField>(form().MaxClientsSetup);
    QAccessibleInterface& iface = accessibleOf(&field);
    QAccessibleValueInterface* value = iface.valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 16);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 32);
    EXPECT_EQ(value->minimumStepSize().toInt(), 1);

    // One step up from 16 must show as 17 in three places: the settings, the accessible value and
    // the text in the inner editor.
    press(&field, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(form().settings.MaxClients, 17);
    EXPECT_EQ(value->currentValue().toInt(), 17);
    EXPECT_EQ(field.editor()->text(), QStringLiteral("17"));

    value->setCurrentValue(40);  // as if typed and left: clamped
    EXPECT_EQ(form().MaxClientsSetup.text(), "32");
    EXPECT_EQ(form().settings.MaxClients, 32);
    EXPECT_EQ(field.editor()->text(), QStringLiteral("32"));

    // At the maximum, Increase keeps it and runs no handler, as the Up key does.
    int changes = 0;
    auto handler = form().MaxClientsSetup.onChange;
    // The counter is installed only now, so the earlier increase and the clamped entry are not
    // included.
    form().MaxClientsSetup.onChange = [&] {
        ++changes;
        handler();
    };
    // Two attempts to go past 32, one by action and one by key, must together give no handler
    // call.
    press(&field, QAccessibleActionInterface::increaseAction());
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(value->currentValue().toInt(), 32);
    press(&field, QAccessibleActionInterface::decreaseAction());
    // The step down from 32 to 31 does count, which shows that the counter works and that the zero
    // above was not just a detached handler.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form().settings.MaxClients, 31);
}

TEST_F(Accessibility, DisabledSpinFieldIgnoresActions) {
    auto& skill = widget<SpinField>(form().BotSkillSetup);
    program().app.dispatch([&] { form().ColdNightSetup.setChecked(true); });
    // The test relies on this mode disabling the skill field. If that stops being so, it ends here
    // instead of blaming the actions.
    ASSERT_FALSE(skill.isEnabled());
    const std::string before = form().BotSkillSetup.text();
    // The press helper insists that the action is offered, so a disabled field must still list it
    // and simply do nothing when it runs. The direct value change on the next line is the second
    // route that must have no effect.
    press(&skill, QAccessibleActionInterface::increaseAction());
    accessibleOf(&skill).valueInterface()->setCurrentValue(9);
    EXPECT_EQ(form().BotSkillSetup.text(), before);
}

// Offscreen Qt has no accessibility bridge, so the name-changed event itself is heard only on the
// real bus; here the strip's accessible text follows the pointer.
TEST_F(Accessibility, StatusStripTextFollowsAHover) {
    QAccessibleInterface& strip = accessibleOf(widgetOf(form().ToolTip));
    EXPECT_EQ(textOf(strip, QAccessible::Name), "Welcome to Quorvel!");
    // The strip takes over the hint of the control under the pointer, the same text the first test
    // expects as that control's description.
    pointAt(form().PlayerNameSetup);
    EXPECT_EQ(textOf(strip, QAccessible::Name), "Enter your (nick)name");
    pointAt(form().Button1);
    EXPECT_EQ(textOf(strip, QAccessible::Name), "Launch KP and Kraze!");
    // The strip reports its text as value as well as name, so both must follow the hover.
    EXPECT_EQ(textOf(strip, QAccessible::Value), "Launch KP and Kraze!");
}

TEST_F(Accessibility, TabBarListsOnlyItsTabs) {
    auto& tabs = widget<QTabWidget>(form().Inhalt);
    QAccessibleInterface& bar = accessibleOf(tabs.tabBar());
    // Exactly three children leaves no room for the bar's scroll buttons, and the loop below
    // relies on the count.
    ASSERT_EQ(bar.childCount(), 3);
    const char* titles[] = {"General Settings", "DM-Flags", "Bots"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = bar.child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(textOf(*tab, QAccessible::Name), titles[i]);
        // Only the first tab is selected at the start, because no page has been switched yet.
        EXPECT_EQ(tab->state().selected, i == 0);
        // The round trip from index to child and back must agree, as a tool may walk in either
        // direction.
        EXPECT_EQ(bar.indexOfChild(tab), i);
    }
    // Pressing a tab is choosing the page.
    bar.child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pages count from 0, so child 2 is the third tab, "Bots". The check goes through the model to
    // show that the press reached it and did not just move the tab bar.
    EXPECT_EQ(form().Inhalt.activePage(), 2u);
    EXPECT_NE(widgetOf(form().BotDateiAnzeige), nullptr);
}

}  // namespace
}  // namespace quorvel::qt::test
