// Named setups through a real main window on a temporary game directory: Save setup as writes
// what a Launch would save and nothing else, a setup loads exactly as the settings file does at
// start whatever the window showed before, and the settings file stays as it was.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "forms/choice_controls.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "platform/app_error.h"
#include "support/expected_files.h"
#include "support/form_harness.h"
#include "support/game_dir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::FormHarness;
using test::GameDir;

// Everything a user can see or a Launch can use: each control's state, enabled and hint, and
// every setting but the game directory's path (the windows compared run in two directories).
std::string snapshot(const TForm1& form) {
    std::ostringstream out;
    for (const auto& owned : form.controls()) {
        const forms::Control& c = *owned;
        if (&c == &form.KingpinPfad)
            continue;
        out << c.name() << " enabled=" << c.enabled() << " hint=" << c.hint()
            << " colour=" << static_cast<int>(c.font().color);
        switch (c.kind()) {
            case forms::Kind::Edit:
                out << " text=" << static_cast<const forms::Edit&>(c).text();
                break;
            case forms::Kind::SpinEdit:
                out << " text=" << static_cast<const forms::SpinEdit&>(c).text();
                break;
            case forms::Kind::ComboBox: {
                const auto& box = static_cast<const forms::ComboBox&>(c);
                out << " text=" << box.text() << " items=";
                for (const std::string& item : box.items())
                    out << item << ",";
                break;
            }
            case forms::Kind::CheckBox:
                out << " checked=" << static_cast<const forms::CheckBox&>(c).checked();
                break;
            case forms::Kind::RadioButton:
                out << " checked=" << static_cast<const forms::RadioButton&>(c).checked();
                break;
            case forms::Kind::Panel:
                out << " caption=" << static_cast<const forms::Panel&>(c).caption();
                break;
            case forms::Kind::Button:
                out << " caption=" << static_cast<const forms::Button&>(c).caption();
                break;
            default:
                break;
        }
        out << "\n";
    }
    const LaunchSettings& s = form.settings;
    out << "DMType=" << s.DMType << " Map=" << s.Map << " PlayerName=" << s.PlayerName
        << " BotFile=" << s.BotFile << " CurrentBot=" << s.CurrentBot
        << " KrazePfad=" << s.KrazePfad << " CNPfad=" << s.CNPfad << " Hostname=" << s.Hostname
        << " DefFile=" << s.DefFile << " DMFrag=" << s.DMFrag << " DMTime=" << s.DMTime
        << " LMSFrag=" << s.LMSFrag << " LMSTime=" << s.LMSTime << " Cashlimit=" << s.Cashlimit
        << " DMFlags=" << s.DMFlags << " BotSkill=" << s.BotSkill << " Cheats=" << s.Cheats
        << " RealMode=" << s.RealMode << " Hand=" << s.Hand << " Crosshair=" << s.Crosshair
        << " MaxClients=" << s.MaxClients << " SaveSettings=" << s.SaveSettings
        << " BotMode=" << s.BotMode << "\n";
    return out.str();
}

// A settings file far from the defaults: every switch on, the other bot, the other mode.
const std::string kBusyFile = test::crlfLines({
    "[Bot Settings]",     "CurrentBot=cnbot",  "KrazePfad=kz",       "CNPfad=cn",
    "DefFile=ladies.def", "[Game Settings]",   "Hostname=Busy",      "DMType=deathmatch 2",
    "MaxClients=4",       "LMSFrag=9",         "LMSTime=7",          "DMTime=99",
    "DMFrag=15",          "Cashlimit=7000",    "RealMode=1",         "Cheats=1",
    "BotSkill=9",         "[Player Settings]", "PlayerName=Someone", "Hand=1",
    "Crosshair=2",        "[Map Settings]",    "Map=team_rc",        "[DM Flags]",
    "AllowHealth=1",      "AllowArmor=1",      "WeaponsStay=1",      "ForceRespawn=1",
    "SpawnFarthest=1",    "InfiniteAmmo=1",    "FallingDamage=1",    "AutoAssignTeams=1",
    "TeamplayByModel=1",  "FriendlyDamage=1",  "SameMap=1",          "AllowExit=1",
    "FixedFOV=1",
});

struct Start {
    std::string snapshot;
    std::vector<std::string> errors;
};

// What a start with `file` as the settings file shows.
Start startWith(const std::string& file) {
    GameDir dir;
    dir.write("Quorvel.qvl", file);
    FormHarness h(dir);
    return {snapshot(h.form), h.view.errors};
}

TEST(SetupLoad, LoadsExactlyAsTheSettingsFileLoadsAtStart) {
    const std::string cases[] = {
        "",  // an empty file: every default
        test::crlfLines(test::kDefaultSettingsFile),
        kBusyFile,
        // Values the load leaves alone: an unknown mode, handedness and crosshair, switches off.
        test::crlfLines({"[Game Settings]", "DMType=deathmatch 3", "RealMode=yes",
                         "[Player Settings]", "Hand=5", "Crosshair=7", "[Bot Settings]",
                         "CurrentBot=Kraze", "[DM Flags]", "SameMap=1"}),
        // A damaged file: the same messages as at start, and the same values after them.
        test::crlfLines({"[Game Settings]", "MaxClients=12 ", "BotSkill=many", "[Player Settings]",
                         "Hand=right", "PlayerName= spaced"}),
    };
    for (const std::string& file : cases) {
        const Start expected = startWith(file);
        GameDir dir;
        dir.write("Quorvel.qvl", kBusyFile);
        dir.write("setups/chosen.qvl", file);
        FormHarness h(dir);
        // The user changes more by hand before choosing the setup.
        h.type(h.form.PlayerNameSetup, "typed");
        h.click(h.form.ZweiDuell);
        h.program.app.dispatch([&] { h.form.LoadSetup("chosen"); });
        EXPECT_EQ(snapshot(h.form), expected.snapshot) << "setup:\n" << file;
        EXPECT_EQ(h.view.errors, expected.errors) << "setup:\n" << file;
        EXPECT_EQ(dir.read("Quorvel.qvl"), kBusyFile) << "the settings file is left alone";
        EXPECT_EQ(h.form.settings.KingpinDir, dir.kingpinDir());
    }
}

TEST(SetupLoad, AMissingOrUnreadableSetupSaysSoAndChangesNothing) {
    GameDir dir;
    dir.write("Quorvel.qvl", kBusyFile);
    fs::create_directories(dir / "setups/folder.qvl");
    FormHarness h(dir);
    const std::string before = snapshot(h.form);
    h.program.app.dispatch([&] { h.form.LoadSetup("gone"); });
    h.program.app.dispatch([&] { h.form.LoadSetup("folder"); });
#ifndef _WIN32
    // A file that is there but is no regular file: the load would refuse it and go on with
    // every default, trading the window's values for them.
    ASSERT_EQ(::mkfifo((dir / "setups/pipe.qvl").c_str(), 0600), 0);
    h.program.app.dispatch([&] { h.form.LoadSetup("pipe"); });
    ASSERT_EQ(h.view.errors.size(), 3U);
    EXPECT_EQ(h.view.errors.back(), "Cannot open file setups/pipe.qvl.");
    h.view.errors.pop_back();
#endif
    const std::string sep = fs::path("/").make_preferred().string();
    EXPECT_EQ(h.view.errors,
              (std::vector<std::string>{"Cannot open file setups" + sep + "gone.qvl.",
                                        "Cannot open file setups" + sep + "folder.qvl."}));
    EXPECT_EQ(snapshot(h.form), before);
}

TEST(SetupSave, WritesWhatALaunchWouldSaveAndNothingElse) {
    GameDir dir;
    FormHarness h(dir);
    // Fields the Launch refresh takes from their controls: an emptied map box saves "kpdm1".
    h.type(h.form.MapWahl, "");
    h.type(h.form.HostnameSetup, "LAN night");
    h.click(h.form.DMTeamplay);
    h.click(h.form.FixedFOV);
    h.click(h.form.Launch);  // ticked, yet saving a setup starts nothing
    h.program.app.dispatch([&] { h.form.SaveSetupAs("LAN teamplay"); });
    EXPECT_TRUE(h.view.errors.empty()) << h.view.errors.front();
    EXPECT_TRUE(h.shell.calls.empty()) << "nothing started";
    EXPECT_FALSE(dir.exists("kraze/kraze.cfg")) << "no script written";
    EXPECT_FALSE(dir.exists("Quorvel.qvl")) << "the settings file is not written";
    EXPECT_EQ(h.form.settings.Map, "kpdm1");
    EXPECT_EQ(h.form.MapWahl.text(), "");

    // A Launch in the same state saves the same bytes into the settings file.
    h.click(h.form.Launch);
    h.click(h.form.Button1);
    ASSERT_TRUE(h.view.errors.empty()) << h.view.errors.front();
    const std::string saved = dir.read("setups/LAN teamplay.qvl");
    EXPECT_EQ(saved, dir.read("Quorvel.qvl"));
    EXPECT_NE(saved.find("Map=kpdm1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Hostname=LAN night\r\n"), std::string::npos);
    EXPECT_NE(saved.find("DMType=teamplay 1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("FixedFOV=1\r\n"), std::string::npos);
}

TEST(SetupSave, ReplacingASetupKeepsItsHandEditsAsTheSettingsFileDoes) {
    GameDir dir;
    const std::string edited = test::crlfLines(
        {"; my notes", "[Extra]", "Mine=1", "[game settings]", "cheats=1", "Cheats =1"});
    dir.write("setups/mine.qvl", edited);
    dir.write("Quorvel.qvl", edited);
    FormHarness h(dir);
    h.program.app.dispatch([&] { h.form.SaveSetupAs("mine"); });
    h.click(h.form.Button1);
    ASSERT_TRUE(h.view.errors.empty()) << h.view.errors.front();
    const std::string saved = dir.read("setups/mine.qvl");
    EXPECT_EQ(saved, dir.read("Quorvel.qvl"));
    EXPECT_TRUE(
        saved.starts_with("[Extra]\r\nMine=1\r\n\r\n[game settings]\r\nCheats=1\r\n"
                          "Cheats =1\r\nHostname=Kingpin Host\r\n"))
        << saved;
}

TEST(SetupSave, FailuresGiveTheSettingsFilesMessages) {
    GameDir dir;
    dir.write("setups/locked.qvl", "[Extra]\r\n");
    fs::permissions(dir / "setups/locked.qvl", fs::perms::owner_read);
    FormHarness h(dir);
    h.program.app.dispatch([&] { h.form.SaveSetupAs("locked"); });
    h.program.app.dispatch([&] { h.form.SaveSetupAs("a/b"); });
    const std::string sep = fs::path("/").make_preferred().string();
    ASSERT_EQ(h.view.errors.size(), 2U);
    EXPECT_EQ(h.view.errors[0], "Cannot create file setups" + sep + "locked.qvl.");
    EXPECT_TRUE(h.view.errors[1].starts_with("A setup name cannot hold /")) << h.view.errors[1];
    EXPECT_EQ(dir.read("setups/locked.qvl"), "[Extra]\r\n");
    EXPECT_FALSE(dir.exists("a"));
    fs::permissions(dir / "setups/locked.qvl", fs::perms::owner_all);
}

TEST(SetupSave, ThenLoadGivesBackTheWindowAsSaved) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.ColdNightSetup);
    h.click(h.form.CheatsSetup);
    h.click(h.form.VierMehr);
    h.type(h.form.PlayerNameSetup, "Bagman");
    h.program.app.dispatch([&] { h.form.SaveSetupAs("saved"); });
    const std::string saved = snapshot(h.form);
    h.click(h.form.KrazeSetup);
    h.click(h.form.ResetDMFlags);
    h.click(h.form.CheatsSetup);
    h.type(h.form.PlayerNameSetup, "other");
    ASSERT_NE(snapshot(h.form), saved);
    h.program.app.dispatch([&] { h.form.LoadSetup("saved"); });
    EXPECT_EQ(snapshot(h.form), saved);
    h.program.app.dispatch([&] { h.form.DeleteSetup("saved"); });
    EXPECT_FALSE(dir.exists("setups/saved.qvl"));
    EXPECT_TRUE(h.view.errors.empty()) << h.view.errors.front();
}

}  // namespace
}  // namespace quorvel
