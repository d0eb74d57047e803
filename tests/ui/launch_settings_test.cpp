// The main window's copy handlers keep LaunchSettings in step with the controls, driven through
// the user doors on a real window started on a game directory without a settings file.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/form_harness.h"
#include "support/game_dir.h"

namespace quorvel {
namespace {

using test::FormHarness;
using test::GameDir;

// Acts on each control as a user would (type, choose, step, click, leave) and then compares the
// matching settings field with the control's text or state. The references f and s point into the
// window that h owns, so the members must stay in this order: the directory before the harness,
// the harness before both references. Writing to s directly plants a value that a handler run
// would replace, which is how several tests show that none ran. Tests that need a settings file on
// disk before the window starts build their own directory and harness instead of using the
// fixture.
struct Form1Test : ::testing::Test {
    GameDir dir;
    FormHarness h{dir};
    TForm1& f = h.form;
    LaunchSettings& s = h.form.settings;

    // Counts the runs of a control's handler while keeping the handler itself.
    template <class Control>
    std::shared_ptr<int> countRuns(Control& control, std::function<void()> Control::*handler) {
        // Shared ownership, because the wrapper stays in the control after this call and counts
        // into the same integer the test reads.
        auto runs = std::make_shared<int>(0);
        // Copied before the assignment below; a wrapper that looked up the control's handler when
        // it runs would find itself and recurse without end.
        auto original = control.*handler;
        control.*handler = [runs, original] {
            ++*runs;
            // Calling an empty std::function throws, so a control without a handler is just
            // counted.
            if (original)
                original();
        };
        return runs;
    }
};

// ---- handedness and crosshair ----

TEST_F(Form1Test, ChoosingCenterGivesHandTwoTypingItInLowerCaseLeavesHand) {
    h.choose(f.WelcheHand, 2);
    EXPECT_EQ(f.WelcheHand.text(), "Center");
    EXPECT_EQ(s.Hand, 2);
    // Moves Hand away from 2 first, or a lower-case word taken as Center would look the same as
    // one ignored.
    h.choose(f.WelcheHand, 1);
    EXPECT_EQ(s.Hand, 1);
    h.type(f.WelcheHand, "center");
    EXPECT_EQ(s.Hand, 1);
}

TEST_F(Form1Test, TypingLeThenLeftSetsHandOnlyOnTheWholeWord) {
    // Starts from 2, so the 1 at the end can come only from the whole word.
    h.choose(f.WelcheHand, 2);
    ASSERT_EQ(s.Hand, 2);
    h.type(f.WelcheHand, "L");
    h.type(f.WelcheHand, "Le");
    EXPECT_EQ(s.Hand, 2);
    h.type(f.WelcheHand, "Left");
    EXPECT_EQ(s.Hand, 1);
}

struct WordCase {
    std::string typed;
    std::int32_t expected;  // -1: left as it was
};

TEST_F(Form1Test, HandFollowsOnlyTheExactWords) {
    const std::vector<WordCase> cases = {
        {"Right", 0},  {"Left", 1},   {"Center", 2}, {"right", -1}, {"LEFT", -1},
        {"Left ", -1}, {" Left", -1}, {"", -1},      {"1", -1},     {"Centre", -1},
    };
    for (const auto& c : cases) {
        // Planted again in each round: after "Center" has given 2, the ignored "right" must show 7
        // and not a leftover 2.
        s.Hand = 7;  // a value no word gives
        h.type(f.WelcheHand, c.typed);
        // The brackets make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(s.Hand, c.expected < 0 ? 7 : c.expected) << "[" << c.typed << "]";
    }
}

TEST_F(Form1Test, CrosshairFollowsOnlyTheExactWords) {
    const std::vector<WordCase> cases = {
        {"None", 0},  {"Cross", 1}, {"Dot", 2}, {"Angle", 3}, {"dot", -1},
        {"Dot ", -1}, {"NONE", -1}, {"", -1},   {"2", -1},    {"Ang", -1},
    };
    for (const auto& c : cases) {
        s.Crosshair = 7;
        h.type(f.Fadenkreuz, c.typed);
        EXPECT_EQ(s.Crosshair, c.expected < 0 ? 7 : c.expected) << "[" << c.typed << "]";
    }
    // The index of an item is also its stored number: index 3, Angle, gives 3.
    for (std::size_t i = 0; i < 4; ++i) {
        h.choose(f.Fadenkreuz, i);
        EXPECT_EQ(s.Crosshair, static_cast<std::int32_t>(i));
    }
}

// ---- spin fields ----

struct SpinFieldCase {
    std::string name;
    // A member pointer names the field without an object, so one loop can reach each field of the
    // fixture's settings as s.*c.field.
    std::int32_t LaunchSettings::*field;
    // Also the value stored for text that is not a whole number.
    std::int32_t minimum;
    // Applied when the field is left, not while typing.
    std::int32_t maximum;
    std::int32_t step;
};

// The names must be those of spin fields in the window, since the tests look them up with find and
// cast the result to SpinEdit.
const std::vector<SpinFieldCase> kSpinFields = {
    {"DMFragWahl", &LaunchSettings::DMFrag, 0, 999, 5},
    {"DMTimeWahl", &LaunchSettings::DMTime, 0, 999, 5},
    {"LMSFragWahl", &LaunchSettings::LMSFrag, 0, 10, 1},
    {"LMSTimeWahl", &LaunchSettings::LMSTime, 5, 30, 5},
    {"CashLimitSetup", &LaunchSettings::Cashlimit, 0, 10000, 100},
    {"BotSkillSetup", &LaunchSettings::BotSkill, 0, 10, 1},
    {"MaxClientsSetup", &LaunchSettings::MaxClients, 0, 32, 1},
};

TEST_F(Form1Test, EverySpinFieldCopiesItsSpinValueAsTyped) {
    for (const auto& c : kSpinFields) {
        SCOPED_TRACE(c.name);
        auto& spin = dynamic_cast<forms::SpinEdit&>(*f.find(c.name));
        std::int32_t& field = s.*c.field;
        // 7 lies inside every range in the table, is no minimum and is off the steps of 5 and 100,
        // so it shows that typed values need not fall on a step and that clearing the text really
        // changes the field.
        h.type(spin, "7");
        EXPECT_EQ(field, 7);
        h.type(spin, "");
        EXPECT_EQ(field, c.minimum) << "empty text: the minimum";
        h.type(spin, "-");
        EXPECT_EQ(field, c.minimum);
        h.type(spin, "1.5");
        EXPECT_EQ(field, c.minimum);
        // One past the top: for BotSkill 11 is stored as typed, and leaving brings both text and
        // field back to 10.
        const std::string beyond = std::to_string(c.maximum + 1);
        h.type(spin, beyond);
        EXPECT_EQ(field, c.maximum + 1) << "not clamped while typing";
        h.leave(spin);
        EXPECT_EQ(spin.text(), std::to_string(c.maximum));
        EXPECT_EQ(field, c.maximum) << "clamped on leaving";
    }
}

TEST_F(Form1Test, EverySpinFieldsArrowsCopyTheSteppedValue) {
    for (const auto& c : kSpinFields) {
        SCOPED_TRACE(c.name);
        auto& spin = dynamic_cast<forms::SpinEdit&>(*f.find(c.name));
        std::int32_t& field = s.*c.field;
        // Starting at the minimum leaves the second step down nowhere to go: LMSTime runs 5, 10, 5
        // and stays at 5.
        h.type(spin, std::to_string(c.minimum));
        h.step(spin, +1);
        EXPECT_EQ(field, c.minimum + c.step);
        h.step(spin, -1);
        h.step(spin, -1);
        EXPECT_EQ(spin.text(), std::to_string(c.minimum));
        EXPECT_EQ(field, c.minimum);
    }
}

TEST_F(Form1Test, ClearingMaxClientsGivesZero) {
    h.type(f.MaxClientsSetup, "");
    EXPECT_EQ(s.MaxClients, 0);
}

TEST_F(Form1Test, ClearingLMSTimeGivesFiveAndLeavingChangesNothing) {
    h.type(f.LMSTimeWahl, "");
    EXPECT_EQ(s.LMSTime, 5);
    // Wrapped after the clearing, so the count covers the leaving alone.
    const auto runs = countRuns(f.LMSTimeWahl, &forms::SpinEdit::onChange);
    s.LMSTime = 99;  // would be overwritten by any handler run
    // Empty text is not clamped on leaving as 99 would be in MaxClients; the text does not change,
    // so no handler runs.
    h.leave(f.LMSTimeWahl);
    EXPECT_EQ(f.LMSTimeWahl.text(), "");
    EXPECT_EQ(s.LMSTime, 99);
    EXPECT_EQ(*runs, 0);
}

TEST_F(Form1Test, Typing99IntoMaxClientsThenLeavingGives32) {
    // Two calls stand for two keystrokes, each giving the whole text so far.
    h.type(f.MaxClientsSetup, "9");
    h.type(f.MaxClientsSetup, "99");
    EXPECT_EQ(s.MaxClients, 99);
    EXPECT_EQ(f.MaxClientsSetup.text(), "99");
    h.leave(f.MaxClientsSetup);
    EXPECT_EQ(f.MaxClientsSetup.text(), "32");
    EXPECT_EQ(s.MaxClients, 32);
}

TEST_F(Form1Test, Typing50IntoLMSTimeGives50UntilLeaving) {
    h.type(f.LMSTimeWahl, "5");
    h.type(f.LMSTimeWahl, "50");
    EXPECT_EQ(s.LMSTime, 50);
    h.leave(f.LMSTimeWahl);
    EXPECT_EQ(f.LMSTimeWahl.text(), "30");
    EXPECT_EQ(s.LMSTime, 30);
}

TEST_F(Form1Test, UpArrowAtThirtyTwoRunsNoHandler) {
    h.type(f.MaxClientsSetup, "32");
    const auto runs = countRuns(f.MaxClientsSetup, &forms::SpinEdit::onChange);
    s.MaxClients = 5;  // would be overwritten by any handler run
    // Differs from the text, so a handler run without a change of text would put 32 back.
    h.step(f.MaxClientsSetup, +1);
    EXPECT_EQ(f.MaxClientsSetup.text(), "32");
    EXPECT_EQ(s.MaxClients, 5);
    EXPECT_EQ(*runs, 0);
    // Steps from the control's own 32, not the planted 5, and proves that the counter works, which
    // gives the zero above its meaning.
    h.step(f.MaxClientsSetup, -1);
    EXPECT_EQ(s.MaxClients, 31);
    EXPECT_EQ(*runs, 1);
}

// ---- game mode ----

TEST_F(Form1Test, ClickingDMLMSStoresItsPhraseAndUnchecksDMNormalWithoutItsHandler) {
    ASSERT_TRUE(f.DMNormal.checked());
    const auto normalRuns = countRuns(f.DMNormal, &forms::RadioButton::onClick);
    const auto lmsRuns = countRuns(f.DMLMS, &forms::RadioButton::onClick);
    h.click(f.DMLMS);
    EXPECT_EQ(s.DMType, "deathmatch 2");
    EXPECT_FALSE(f.DMNormal.checked());
    EXPECT_TRUE(f.DMLMS.checked());
    // Being unchecked by the group is not a click; a handler run here would store the phrase of
    // the mode just left.
    EXPECT_EQ(*normalRuns, 0);
    EXPECT_EQ(*lmsRuns, 1);
}

TEST_F(Form1Test, GameModeButtonsStoreTheirPhrasesAndAClickOnTheCheckedOneDoesNothing) {
    h.click(f.DMTeamplay);
    EXPECT_EQ(s.DMType, "teamplay 1");
    EXPECT_FALSE(f.DMLMS.checked());
    h.click(f.DMNormal);
    EXPECT_EQ(s.DMType, "deathmatch 1");
    EXPECT_FALSE(f.DMTeamplay.checked());
    // A real phrase would hide a handler run, because this button would store "deathmatch 1"
    // again.
    s.DMType = "kept";
    h.click(f.DMNormal);
    EXPECT_EQ(s.DMType, "kept");
    EXPECT_TRUE(f.DMNormal.checked());
}

TEST_F(Form1Test, GameModeGroupIsApartFromTheBotGroup) {
    const bool kraze = f.KrazeSetup.checked();
    h.click(f.DMTeamplay);
    EXPECT_EQ(f.KrazeSetup.checked(), kraze);
    // Exactly one of the two bot buttons is checked.
    EXPECT_NE(f.KrazeSetup.checked(), f.ColdNightSetup.checked());
}

// ---- check boxes ----

struct CheckFieldCase {
    std::string name;
    std::int32_t LaunchSettings::*field;
};

TEST_F(Form1Test, CheckBoxesStoreOneWhenCheckedAfterTheClickElseZero) {
    const std::vector<CheckFieldCase> cases = {
        {"CheatsSetup", &LaunchSettings::Cheats},
        {"RealModeSetup", &LaunchSettings::RealMode},
        {"ExitSave", &LaunchSettings::SaveSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& box = dynamic_cast<forms::CheckBox&>(*f.find(c.name));
        std::int32_t& field = s.*c.field;
        // Read and not assumed: ExitSave starts checked, so its first click gives 0.
        const bool start = box.checked();
        h.click(box);
        EXPECT_EQ(box.checked(), !start);
        EXPECT_EQ(field, start ? 0 : 1);
        h.click(box);
        EXPECT_EQ(field, start ? 1 : 0);
    }
}

TEST_F(Form1Test, UncheckingExitSaveGivesZeroAndTheLaunchLeavesNoSettingsFile) {
    ASSERT_TRUE(f.ExitSave.checked());
    h.click(f.ExitSave);
    EXPECT_EQ(s.SaveSettings, 0);
    // A Launch is the step that would save the settings, so the absence of the file means nothing
    // without it.
    h.click(f.Button1);
    EXPECT_TRUE(h.view.errors.empty());
    EXPECT_FALSE(dir.exists("Quorvel.qvl"));
    EXPECT_TRUE(dir.exists("kraze/kraze.cfg")) << "the launch itself ran";
}

TEST(Form1SavedFile, UncheckingExitSaveLeavesAnExistingFileUntouchedOnLaunch) {
    GameDir dir;
    const std::string stored = "[Player Settings]\r\nPlayerName=Stored\r\n\r\n";
    dir.write("Quorvel.qvl", stored);
    FormHarness h{dir};
    h.click(h.form.ExitSave);
    // A rewritten file would hold the new name, so equal contents show that nothing was saved.
    h.type(h.form.PlayerNameSetup, "Changed");
    h.click(h.form.Button1);
    EXPECT_EQ(dir.read("Quorvel.qvl"), stored);
}

TEST(Form1SavedFile, ChangingSettingsAndClosingWithoutALaunchLeavesTheFile) {
    GameDir dir;
    const std::string stored = "[Game Settings]\r\nMaxClients=8\r\n\r\n";
    dir.write("Quorvel.qvl", stored);
    {
        // The inner block destroys the window before the file is read, so a write on closing would
        // be noticed.
        FormHarness h{dir};
        h.type(h.form.MaxClientsSetup, "20");
        h.click(h.form.CheatsSetup);
        h.choose(h.form.MapWahl, 3);
        // Shows that there was a change to save.
        EXPECT_EQ(h.form.settings.MaxClients, 20);
    }
    EXPECT_EQ(dir.read("Quorvel.qvl"), stored);
}

// ---- texts ----

TEST_F(Form1Test, ClearingPlayerNameGivesTheEmptyText) {
    h.type(f.PlayerNameSetup, "");
    EXPECT_EQ(s.PlayerName, "");
}

struct TextFieldCase {
    const char* name;
    // A function, because an Edit and a ComboBox are different types that one member pointer could
    // not cover.
    std::function<void(FormHarness&, const std::string&)> type;
    std::string LaunchSettings::*field;
};

TEST_F(Form1Test, TextFieldsTakeTheWholeTextUnchanged) {
    const std::vector<TextFieldCase> cases = {
        {"PlayerNameSetup",
         [](FormHarness& x, const std::string& t) { x.type(x.form.PlayerNameSetup, t); },
         &LaunchSettings::PlayerName},
        {"HostnameSetup",
         [](FormHarness& x, const std::string& t) { x.type(x.form.HostnameSetup, t); },
         &LaunchSettings::Hostname},
        {"MapWahl", [](FormHarness& x, const std::string& t) { x.type(x.form.MapWahl, t); },
         &LaunchSettings::Map},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Padding, empty text, separators of a settings file, a lone byte E4 that is not valid
        // UTF-8, and quotes must all arrive byte for byte.
        for (const std::string text : {"  padded  ", "", "a;b=c \xE4", "\"quoted\""}) {
            c.type(h, text);
            EXPECT_EQ(s.*c.field, text);
        }
    }
}

TEST_F(Form1Test, DefFileTakesTheTypedOrChosenTextWhileColdNightIsSelected) {
    h.click(f.ColdNightSetup);
    // Typing into a disabled box would prove nothing, so the test stops here if choosing ColdNight
    // did not enable it.
    ASSERT_TRUE(f.DefFileConfig.enabled());
    h.choose(f.DefFileConfig, 4);
    EXPECT_EQ(s.DefFile, "ladies.def");
    h.type(f.DefFileConfig, " my.def ");
    EXPECT_EQ(s.DefFile, " my.def ");
    h.type(f.DefFileConfig, "");
    EXPECT_EQ(s.DefFile, "");
}

TEST_F(Form1Test, ChoosingTheBlankMapGivesOneBlank) {
    // The blank is a real item of one character, so choosing it must store " " and not empty text.
    ASSERT_EQ(f.MapWahl.items().front(), " ");
    h.choose(f.MapWahl, 0);
    EXPECT_EQ(f.MapWahl.text(), " ");
    EXPECT_EQ(s.Map, " ");
    h.choose(f.MapWahl, 8);
    EXPECT_EQ(s.Map, "team_sr");
}

TEST_F(Form1Test, MapTypedPartlyIsStoredAsTyped) {
    h.type(f.MapWahl, "kp");
    EXPECT_EQ(s.Map, "kp");
    // No item has this name; the text is stored without being matched against the list.
    h.type(f.MapWahl, "kpdm9");
    EXPECT_EQ(s.Map, "kpdm9");
}

TEST_F(Form1Test, TheseHandlersTouchNoOtherControl) {
    const std::string flags = f.ShowDMFlags.text();
    const std::string botDir = f.BotPfadSetup.text();
    const std::string map = f.MapWahl.text();
    h.type(f.PlayerNameSetup, "x");
    h.choose(f.WelcheHand, 1);
    h.choose(f.Fadenkreuz, 2);
    h.click(f.CheatsSetup);
    h.click(f.RealModeSetup);
    h.click(f.DMTeamplay);
    h.type(f.MaxClientsSetup, "3");
    EXPECT_EQ(f.ShowDMFlags.text(), flags);
    EXPECT_EQ(f.BotPfadSetup.text(), botDir);
    EXPECT_EQ(f.MapWahl.text(), map);
    EXPECT_EQ(f.PlayerNameSetup.text(), "x");
    EXPECT_TRUE(h.view.errors.empty());
    EXPECT_TRUE(h.shell.calls.empty());
}

}  // namespace
}  // namespace quorvel
