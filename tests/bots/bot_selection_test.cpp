// Switching between KrazeBOT and ColdNightBOT on a real main window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/form_harness.h"

namespace quorvel::test {
namespace {

using forms::Color;

// The list a switch to KrazeBOT restores. Names added by the bot file editor are not part of it.
const std::vector<std::string> kKrazeItems = {"kpdm1", "kpdm2", "kpdm3",
                                              "kpdm4", "kpdm5", "botdata"};
const std::vector<std::string> kColdNightItems = {"bot", "bot1", "bot2", "bot_pd", "ladies"};

// Everything the selection sets, for one bot.
struct BotLook {
    const char* name;
    std::vector<std::string> items;
    // 1 stands for KrazeBOT and 0 for ColdNightBOT; expectLook derives the expected state of both
    // selection controls from this number.
    std::int32_t botMode;
    std::string currentBot;
    bool krazeOnlyEnabled;  // DMLMS and BotSkillSetup
    Color botSkillLabelColor;
    std::string dirCaption;
    std::string dirHint;
    std::string launchHint;
    bool defFileEnabled;
    Color defFileLabelColor;
};

const BotLook kKraze = {"Kraze",
                        kKrazeItems,
                        1,
                        "kraze",
                        true,
                        Color::WindowText,
                        "Kraze directory",
                        "Enter your Kraze direcory",
                        "Launch KP and Kraze!",
                        false,
                        Color::InactiveCaption};
// The opposite of the Kraze look in the enabled states and label colours: the definition file
// becomes available, while last man standing and the skill are greyed out.
const BotLook kColdNight = {"ColdNight",
                            kColdNightItems,
                            0,
                            "cnbot",
                            false,
                            Color::InactiveCaption,
                            "CN directory",
                            "Enter your ColdNight direcory",
                            "Launch KP and ColdNight!",
                            true,
                            Color::WindowText};

class BotSelection : public ::testing::Test {
protected:
    // `items`, when given, stands for the bot's own list (names added by the editor kept).
    void expectLook(const BotLook& look, const std::vector<std::string>* items = nullptr) {
        // Adds the bot's name to failure messages, since the same checks run several times within
        // one test.
        SCOPED_TRACE(look.name);
        EXPECT_EQ(form.BotConfigAnwahl.items(), items != nullptr ? *items : look.items);
        EXPECT_EQ(form.settings.BotMode, look.botMode);
        EXPECT_EQ(form.settings.CurrentBot, look.currentBot);
        EXPECT_EQ(form.KrazeSetup.checked(), look.botMode == 1);
        EXPECT_EQ(form.ColdNightSetup.checked(), look.botMode == 0);
        EXPECT_EQ(form.DMLMS.enabled(), look.krazeOnlyEnabled);
        EXPECT_EQ(form.BotSkillSetup.enabled(), look.krazeOnlyEnabled);
        EXPECT_EQ(form.BotSkillLabel.font().color, look.botSkillLabelColor);
        EXPECT_EQ(form.BotDirLabel.caption(), look.dirCaption);
        EXPECT_EQ(form.BotPfadSetup.hint(), look.dirHint);
        // Compared with the stored setting and not with a fixed text, so the helper also works
        // after a directory has been edited. Tests that care about the exact text check it
        // separately.
        EXPECT_EQ(form.BotPfadSetup.text(),
                  look.botMode == 1 ? form.settings.KrazePfad : form.settings.CNPfad);
        EXPECT_EQ(form.Button1.hint(), look.launchHint);
        EXPECT_EQ(form.DefFileConfig.enabled(), look.defFileEnabled);
        EXPECT_EQ(form.DefFileLabel.font().color, look.defFileLabelColor);
        // The status strip shows the new hints while the pointer rests on them.
        ui.program.app.idle(&form.Button1);
        EXPECT_EQ(form.ToolTip.caption(), look.launchHint);
        ui.program.app.idle(&form.BotPfadSetup);
        EXPECT_EQ(form.ToolTip.caption(), look.dirHint);
    }

    // Declared in the order of dependence: the harness needs the directory, and the reference
    // needs the harness.
    GameDir dir;
    FormHarness ui{dir};
    TForm1& form = ui.form;
};

// Goes to ColdNightBOT twice. The whole list is compared after each click, so names added to the
// old list instead of replacing it would show up.
TEST_F(BotSelection, EachSwitchSetsEveryStep) {
    expectLook(kKraze);  // the start without a settings file selects KrazeBOT
    ui.click(form.ColdNightSetup);
    expectLook(kColdNight);
    EXPECT_EQ(form.BotPfadSetup.text(), "cnbot");
    ui.click(form.KrazeSetup);
    expectLook(kKraze);
    EXPECT_EQ(form.BotPfadSetup.text(), "kraze");
    ui.click(form.ColdNightSetup);
    expectLook(kColdNight);
    EXPECT_TRUE(ui.view.errors.empty());
}

TEST_F(BotSelection, StoredColdNightIsSelectedAtStart) {
    GameDir other;
    // The settings must be on disk before the harness is built, because the form reads them at
    // start. The fixture's own form has already started, hence the second directory. The file
    // gives no Kraze directory, so that setting keeps its default "kraze".
    other.write("Quorvel.qvl", "[Bot Settings]\r\nCurrentBot=cnbot\r\nCNPfad=cold\r\n");
    FormHarness start(other);
    EXPECT_EQ(start.form.settings.BotMode, 0);
    EXPECT_EQ(start.form.BotConfigAnwahl.items(), kColdNightItems);
    EXPECT_EQ(start.form.BotPfadSetup.text(), "cold");
    EXPECT_EQ(start.form.settings.KrazePfad, "kraze");
    EXPECT_FALSE(start.form.DMLMS.enabled());
}

// A switch replaces the offered names but neither the chosen text nor the stored file name. The
// extension is fixed when the name is entered: "typed" becomes "typed.def" in ColdNightBOT mode
// and stays so after the return to KrazeBOT.
TEST_F(BotSelection, FileChoiceTextAndBotFileSurviveTheSwitch) {
    ui.choose(form.BotConfigAnwahl, 0);
    ASSERT_EQ(form.settings.BotFile, "kpdm1.cfg");
    ui.click(form.ColdNightSetup);
    EXPECT_EQ(form.BotConfigAnwahl.text(), "kpdm1");
    EXPECT_EQ(form.settings.BotFile, "kpdm1.cfg");
    EXPECT_EQ(form.BotConfigAnwahl.items(), kColdNightItems);

    ui.type(form.BotConfigAnwahl, "typed");
    EXPECT_EQ(form.settings.BotFile, "typed.def");
    ui.click(form.KrazeSetup);
    EXPECT_EQ(form.BotConfigAnwahl.text(), "typed");
    EXPECT_EQ(form.settings.BotFile, "typed.def");
    EXPECT_EQ(form.BotConfigAnwahl.items(), kKrazeItems);
}

// One edit field serves two settings, and the mode decides which of them it writes. If the switch
// filled the field while the old mode still applied, the new bot's directory could end up in the
// other bot's setting.
TEST_F(BotSelection, EachBotKeepsItsOwnDirectory) {
    ui.click(form.ColdNightSetup);
    ui.type(form.BotPfadSetup, "mycn");
    EXPECT_EQ(form.settings.CNPfad, "mycn");
    EXPECT_EQ(form.settings.KrazePfad, "kraze");

    ui.click(form.KrazeSetup);
    EXPECT_EQ(form.BotPfadSetup.text(), "kraze");
    EXPECT_EQ(form.settings.KrazePfad, "kraze");
    EXPECT_EQ(form.settings.CNPfad, "mycn");

    ui.type(form.BotPfadSetup, "");
    EXPECT_EQ(form.settings.KrazePfad, "");
    ui.click(form.ColdNightSetup);
    EXPECT_EQ(form.BotPfadSetup.text(), "mycn");
    EXPECT_EQ(form.settings.KrazePfad, "");
    EXPECT_EQ(form.settings.CNPfad, "mycn");
}

// Disabling the control does not withdraw the choice: the game type stays "deathmatch 2", so
// returning to KrazeBOT needs no second click.
TEST_F(BotSelection, LastManStandingStaysCheckedButDisabledForColdNight) {
    ui.click(form.DMLMS);
    ASSERT_EQ(form.settings.DMType, "deathmatch 2");
    ui.click(form.ColdNightSetup);
    EXPECT_TRUE(form.DMLMS.checked());
    EXPECT_FALSE(form.DMLMS.enabled());
    EXPECT_EQ(form.settings.DMType, "deathmatch 2");
    ui.click(form.KrazeSetup);
    EXPECT_TRUE(form.DMLMS.checked());
    EXPECT_TRUE(form.DMLMS.enabled());
    EXPECT_EQ(form.settings.DMType, "deathmatch 2");
}

TEST_F(BotSelection, ColdNightCanLeaveLastManStandingButNotChooseIt) {
    ui.click(form.ColdNightSetup);
    ui.click(form.DMTeamplay);
    EXPECT_EQ(form.settings.DMType, "teamplay 1");
    // The control is disabled in this mode, so the click must change neither its check mark nor
    // the stored game type.
    ui.click(form.DMLMS);
    EXPECT_FALSE(form.DMLMS.checked());
    EXPECT_EQ(form.settings.DMType, "teamplay 1");
}

TEST_F(BotSelection, SwitchLeavesSkillAndDefinitionFileAlone) {
    // The skill is changed before the switch and the definition file after it, because each
    // control is enabled only for its own bot. One step up yields 5, and index 2 selects
    // "bot2.def".
    ui.step(form.BotSkillSetup, +1);
    ui.click(form.ColdNightSetup);
    ui.choose(form.DefFileConfig, 2);
    ASSERT_EQ(form.settings.BotSkill, 5);
    ASSERT_EQ(form.settings.DefFile, "bot2.def");
    ui.click(form.KrazeSetup);
    EXPECT_EQ(form.DefFileConfig.text(), "bot2.def");
    ui.click(form.ColdNightSetup);
    EXPECT_EQ(form.BotSkillSetup.text(), "5");
    EXPECT_EQ(form.settings.BotSkill, 5);
    EXPECT_EQ(form.DefFileConfig.text(), "bot2.def");
    EXPECT_EQ(form.settings.DefFile, "bot2.def");
}

TEST_F(BotSelection, ClickingTheSelectedBotChangesNothing) {
    // A new bot file's name joins the list; a click on the selected bot keeps it.
    ui.type(form.BotConfigAnwahl, "mine");
    // The file does not exist yet, so Load creates it and appends "mine", giving the list an entry
    // that a rebuilt one would lack.
    ui.click(form.BotConfigLoad);
    ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
    std::vector<std::string> withMine = kKrazeItems;
    withMine.push_back("mine");
    ASSERT_EQ(form.BotConfigAnwahl.items(), withMine);

    // KrazeBOT is already selected. If this click ran the selection again, the list would be
    // rebuilt and "mine" would disappear.
    ui.click(form.KrazeSetup);
    expectLook(kKraze, &withMine);

    // The switch away drops it.
    ui.click(form.ColdNightSetup);
    // The return is needed because the comparison is with the Kraze names; selecting KrazeBOT anew
    // fills the list from its fixed names.
    ui.click(form.KrazeSetup);
    EXPECT_EQ(form.BotConfigAnwahl.items(), kKrazeItems);
}

}  // namespace
}  // namespace quorvel::test
