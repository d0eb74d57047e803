// The dmflags number on a real main window: switches, presets, Set and Reset, each through the
// user doors, with every text the number's edit shows on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dmflags/dmflags.h"
#include "support/form_harness.h"

namespace quorvel::test {
namespace {

// Drives the dmflags number through the form's own controls: clicking a switch adds or subtracts
// its value, a preset sets a group of switches, Set replaces the number with the typed text, and
// Reset returns it to the base of 16. The fixture hooks the number's edit and the switch handlers,
// so shown and steps record the order of sums and handler runs, and a test calls forget() to start
// recording at the click it checks. Set leaves the switches alone, so later clicks can take the
// number anywhere, even below zero.
class DMFlagsForm : public ::testing::Test {
protected:
    DMFlagsForm() {
        // Every text ShowDMFlags takes, and every switch step that runs, from here on.
        form.ShowDMFlags.setObserver([this] { shown.push_back(form.ShowDMFlags.text()); });
        for (forms::CheckBox* each : form.dmFlagSwitches()) {
            // The form's own handler is copied out before onClick is replaced, and the wrapper
            // holds that copy by value; a wrapper that read onClick again would call itself
            // without end.
            auto step = each->onClick;
            each->onClick = [this, each, step] {
                steps.push_back(each->name());
                step();
            };
        }
    }

    forms::CheckBox& switchNamed(const std::string& name) {
        auto* control = dynamic_cast<forms::CheckBox*>(form.find(name));
        if (control == nullptr)
            throw std::logic_error("no switch " + name);
        return *control;
    }

    std::set<std::string> checkedSwitches() {
        std::set<std::string> names;
        for (forms::CheckBox* each : form.dmFlagSwitches()) {
            if (each->checked())
                names.insert(each->name());
        }
        return names;
    }

    // Typing alone changes just the edit; the click on Set hands the text to the settings.
    void typeAndSet(const std::string& text) {
        ui.type(form.ShowDMFlags, text);
        ui.click(form.SetDMFlag);
    }

    void forget() {
        shown.clear();
        steps.clear();
    }

    GameDir dir;
    FormHarness ui{dir};
    TForm1& form = ui.form;
    std::vector<std::string> shown;
    std::vector<std::string> steps;
};

TEST_F(DMFlagsForm, FreshStartShowsTheBaseValueWithoutAnyStep) {
    EXPECT_EQ(form.settings.DMFlags, 16);
    EXPECT_EQ(form.ShowDMFlags.text(), "16");
    EXPECT_TRUE(checkedSwitches().empty());
    EXPECT_TRUE(ui.view.errors.empty());
}

// The load sets each stored switch, whose step adds its value to the base.
TEST(DMFlagsLoad, StoredSwitchesRebuildTheNumber) {
    // No fixture here: it would build the form before the test could write the settings file, and
    // the form has read that file once the harness is built.
    GameDir dir;
    dir.write("Quorvel.qvl", "[DM Flags]\r\nAllowHealth=1\r\nFixedFOV=1\r\nSameMap=0\r\n");
    FormHarness ui(dir);
    // AllowHealth adds 1 and FixedFOV adds 32768 to the base 16, giving 32785; the stored 0 leaves
    // SameMap out of the sum.
    EXPECT_EQ(ui.form.settings.DMFlags, 16 + 1 + 32768);
    EXPECT_EQ(ui.form.ShowDMFlags.text(), "32785");
    EXPECT_TRUE(ui.form.AllowHealth.checked());
    EXPECT_TRUE(ui.form.FixedFOV.checked());
    EXPECT_FALSE(ui.form.SameMap.checked());
    ui.click(ui.form.ResetDMFlags);
    EXPECT_EQ(ui.form.settings.DMFlags, 16);
    EXPECT_FALSE(ui.form.AllowHealth.checked());
}

// The window's switches carry the table's captions and hints (typos are the program's own) and
// lie in the switch order the settings file and presets use.
TEST_F(DMFlagsForm, SwitchesCarryTheirCaptionsHintsAndOrder) {
    struct Expected {
        const char* name;
        const char* caption;
        const char* hint;
        std::int32_t value;
    };
    const std::vector<Expected> table = {
        {"AllowHealth", "No health", "Removes all heath packs", 1},
        {"AllowArmor", "No armor", "Diables armor", 2048},
        {"WeaponsStay", "Weapons stay", "Weapons stay when picked up", 4},
        {"ForceRespawn", "Force respawn", "Auto respawn", 1024},
        {"SpawnFarthest", "Spawn farthest", "Spawn in the unbusiest part of the map", 512},
        {"InfiniteAmmo", "Infinite ammo", "Infinite ammo for all weapons", 8192},
        {"FallingDamage", "No falling damage", "Disables damage taken from falling", 8},
        {"AutoAssignTeams", "Auto assign teams", "Auto assigns all players to teams", 2},
        {"TeamplayByModel", "Teamplay by model, skin ", "All teammates use the same model and skin",
         128},
        {"FriendlyDamage", "No friendly damage", "Prevents you from hurting your teammates", 256},
        {"SameMap", "Same map", "Map reamins after games", 32},
        {"AllowExit", "Allow exit", "Players are allowed to use the level exits", 4096},
        {"FixedFOV", "Fixed F.o.V.", "All players use the same F.o.V.", 32768},
    };
    const auto switches = form.dmFlagSwitches();
    // Fatal on a mismatch, because the loop uses the table's index on the switches too.
    ASSERT_EQ(table.size(), switches.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(kDMFlagSwitches[i].name, std::string(table[i].name));
        EXPECT_EQ(kDMFlagSwitches[i].value, table[i].value);
        EXPECT_EQ(switches[i]->name(), table[i].name);
        EXPECT_EQ(switches[i]->caption(), table[i].caption);
        EXPECT_EQ(switches[i]->hint(), table[i].hint);

        // Each switch moves the number by its own value and back.
        forget();
        ui.click(*switches[i]);
        EXPECT_EQ(form.settings.DMFlags, 16 + table[i].value);
        ui.click(*switches[i]);
        EXPECT_EQ(form.settings.DMFlags, 16);
        // For AllowArmor this is "2064" (16 + 2048) and then "16": one new text per click.
        EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(16 + table[i].value), "16"}));
        EXPECT_EQ(steps, (std::vector<std::string>{table[i].name, table[i].name}));
    }
}

TEST_F(DMFlagsForm, ClickingSwitchesShowsEachSum) {
    ui.click(form.AllowHealth);
    ui.click(form.WeaponsStay);
    ui.click(form.AllowHealth);
    EXPECT_EQ(shown, (std::vector<std::string>{"17", "21", "20"}));
    EXPECT_EQ(form.settings.DMFlags, 20);
    EXPECT_EQ(checkedSwitches(), (std::set<std::string>{"WeaponsStay"}));
}

struct PresetCase {
    const char* button;
    std::int32_t flags;
    std::set<std::string> on;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PresetFromFreshStart : public DMFlagsForm,
                             public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetFromFreshStart, SetsItsSwitchesAndSum) {
    const PresetCase& preset = GetParam();
    auto& button = dynamic_cast<forms::Button&>(*form.find(preset.button));
    ui.click(button);
    EXPECT_EQ(form.settings.DMFlags, preset.flags);
    EXPECT_EQ(form.ShowDMFlags.text(), std::to_string(preset.flags));
    EXPECT_EQ(checkedSwitches(), preset.on);
    // Only the switches turned on ran a step, in switch order.
    std::vector<std::string> expectedSteps;
    for (const auto& entry : kDMFlagSwitches) {
        if (preset.on.count(entry.name) != 0)
            expectedSteps.push_back(entry.name);
    }
    EXPECT_EQ(steps, expectedSteps);

    // The same preset again changes nothing and runs no step.
    forget();
    // The switches already stand as the preset wants, and setting a box to the state it has runs
    // no handler, so neither the number nor the edit is touched.
    ui.click(button);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form.settings.DMFlags, preset.flags);
}

// The sums start at the base: 16 + 1024 + 8 = 1048, 16 + 1024 + 512 = 1552, 16 + 4 + 512 = 532, 16
// + 4 + 512 + 128 = 660. The lambda names each case after its button; such names must be unique
// and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetFromFreshStart,
    ::testing::Values(PresetCase{"ZweiDuell", 1048, {"ForceRespawn", "FallingDamage"}},
                      PresetCase{"VierWeniger", 1552, {"ForceRespawn", "SpawnFarthest"}},
                      PresetCase{"VierMehr", 532, {"WeaponsStay", "SpawnFarthest"}},
                      PresetCase{
                          "Teamplay", 660, {"WeaponsStay", "SpawnFarthest", "TeamplayByModel"}}),
    [](const auto& each) { return std::string(each.param.button); });

TEST_F(DMFlagsForm, PresetAfterPresetShowsEveryIntermediateSum) {
    ui.click(form.ZweiDuell);
    forget();
    ui.click(form.VierMehr);
    // From 1048, in switch order: WeaponsStay on gives 1052, ForceRespawn off 28, SpawnFarthest on
    // 540, FallingDamage off 532. Old switches are not cleared first, so sums that belong to
    // neither preset show on the way.
    EXPECT_EQ(shown, (std::vector<std::string>{"1052", "28", "540", "532"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"WeaponsStay", "ForceRespawn", "SpawnFarthest",
                                               "FallingDamage"}));
    EXPECT_EQ(form.settings.DMFlags, 532);
}

struct SetCase {
    const char* text;
    std::int32_t flags;  // when accepted
    const char* error;   // nullptr when accepted
};

class SetForms : public DMFlagsForm, public ::testing::WithParamInterface<SetCase> {};

// Set takes the typed text as an integer text; the switches and the typed text stay as they are.
TEST_P(SetForms, TakesIntegerTextOnly) {
    const SetCase& c = GetParam();
    ui.click(form.WeaponsStay);  // 20: a switch that must survive the Set
    forget();
    typeAndSet(c.text);
    if (c.error == nullptr) {
        EXPECT_TRUE(ui.view.errors.empty());
        EXPECT_EQ(form.settings.DMFlags, c.flags);
    } else {
        EXPECT_EQ(ui.view.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(ui.view.titles, std::vector<std::string>{"Quorvel"});
        // A refused text leaves the number at 16 + 4 from the click above; c.flags is not looked
        // at in this branch.
        EXPECT_EQ(form.settings.DMFlags, 20);
    }
    EXPECT_EQ(form.ShowDMFlags.text(), c.text);
    EXPECT_EQ(checkedSwitches(), (std::set<std::string>{"WeaponsStay"}));
    EXPECT_TRUE(steps.empty());
}

// Both $ and 0x introduce hexadecimal, which may fill all 32 bits, so 0xFFFFFFFF reads as -1.
// Decimal text must fit the signed range, so 2147483648, one above the maximum, is refused. A
// leading blank is skipped, while a trailing one is an error, and so is empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetForms,
    ::testing::Values(SetCase{"$10", 16, nullptr}, SetCase{" 42", 42, nullptr},
                      SetCase{"-7", -7, nullptr}, SetCase{"0xFFFFFFFF", -1, nullptr},
                      SetCase{"42 ", 0, "'42 ' is not a valid integer value."},
                      SetCase{"", 0, "'' is not a valid integer value."},
                      SetCase{"2147483648", 0, "'2147483648' is not a valid integer value."},
                      SetCase{"1.5", 0, "'1.5' is not a valid integer value."}));

TEST_F(DMFlagsForm, SetNumberIsAdjustedBySwitchesAndReachesTheLaunch) {
    ui.click(form.AllowHealth);
    typeAndSet("0");
    EXPECT_EQ(form.settings.DMFlags, 0);
    EXPECT_EQ(form.ShowDMFlags.text(), "0");
    EXPECT_TRUE(form.AllowHealth.checked());

    // The box is still checked from before the Set, so this click unchecks it and subtracts 1 from
    // 0.
    ui.click(form.AllowHealth);
    EXPECT_EQ(form.settings.DMFlags, -1);
    EXPECT_EQ(form.ShowDMFlags.text(), "-1");

    ui.click(form.Button1);
    // The streamed front() is evaluated only when the assertion fails, so it is not called on an
    // empty list.
    ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
    const std::string script = dir.read("kraze/kraze.cfg");
    // The line end belongs to the search text; without it, -1 would also match the start of -10.
    EXPECT_NE(script.find("set dmflags -1\r\n"), std::string::npos) << script;
}

TEST_F(DMFlagsForm, TypingWithoutSetLeavesTheNumber) {
    ui.click(form.WeaponsStay);
    ui.type(form.ShowDMFlags, "100");
    EXPECT_EQ(form.settings.DMFlags, 20);
    ui.click(form.Button1);
    ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
    EXPECT_NE(dir.read("kraze/kraze.cfg").find("set dmflags 20\r\n"), std::string::npos);
}

TEST_F(DMFlagsForm, PresetAdjustsASetNumber) {
    typeAndSet("100");
    // A preset moves the present number instead of starting at the base: 100 + 1024 + 8 = 1132,
    // where a fresh start gives 1048.
    ui.click(form.ZweiDuell);
    EXPECT_EQ(form.settings.DMFlags, 1132);
    EXPECT_EQ(form.ShowDMFlags.text(), "1132");
}

struct WrapCase {
    const char* set;
    bool checkFirst;  // "No health" checked before the Set, so the click subtracts
    std::int32_t after;
};

class WrapAround : public DMFlagsForm, public ::testing::WithParamInterface<WrapCase> {};

// The number wraps at the 32-bit limits in both directions.
TEST_P(WrapAround, AtTheLimits) {
    const WrapCase& c = GetParam();
    // Set keeps the switches, so a box checked here is unchecked by the later click, which then
    // subtracts 1 instead of adding it.
    if (c.checkFirst)
        ui.click(form.AllowHealth);
    typeAndSet(c.set);
    ui.click(form.AllowHealth);
    EXPECT_EQ(form.settings.DMFlags, c.after);
    EXPECT_EQ(form.ShowDMFlags.text(), std::to_string(c.after));
}

// 2147483647 + 1 becomes -2147483648, and -2147483648 - 1 becomes 2147483647. The lower limit is
// written as a subtraction because 2147483648 does not fit a 32-bit int literal.
INSTANTIATE_TEST_SUITE_P(Limits, WrapAround,
                         ::testing::Values(WrapCase{"2147483647", false, -2147483647 - 1},
                                           WrapCase{"-2147483648", true, 2147483647},
                                           WrapCase{"$7FFFFFFF", false, -2147483647 - 1}));

TEST_F(DMFlagsForm, ResetUnchecksInSwitchOrderAndRestoresTheBase) {
    ui.click(form.Teamplay);
    // FixedFOV is clicked before AllowHealth, yet Reset unchecks AllowHealth first: the steps
    // follow the switch order, not the click order.
    ui.click(form.FixedFOV);
    ui.click(form.AllowHealth);
    // This replaces the sum of the checked switches, so Reset subtracts from it: 12345 - 1 =
    // 12344, - 4 = 12340, - 512 = 11828, - 128 = 11700, - 32768 = -21068. The base is put in at
    // the end, which makes the result independent of the number set before.
    typeAndSet("12345");
    forget();

    ui.click(form.ResetDMFlags);
    EXPECT_TRUE(checkedSwitches().empty());
    EXPECT_EQ(form.settings.DMFlags, 16);
    EXPECT_EQ(form.ShowDMFlags.text(), "16");
    EXPECT_EQ(steps, (std::vector<std::string>{"AllowHealth", "WeaponsStay", "SpawnFarthest",
                                               "TeamplayByModel", "FixedFOV"}));
    // Each subtraction shows, then the base value.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"12344", "12340", "11828", "11700", "-21068", "16"}));
}

TEST_F(DMFlagsForm, ResetWithNothingCheckedRunsNoStep) {
    typeAndSet("77");
    forget();
    ui.click(form.ResetDMFlags);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(form.settings.DMFlags, 16);
    EXPECT_EQ(shown, std::vector<std::string>{"16"});
}

}  // namespace
}  // namespace quorvel::test
