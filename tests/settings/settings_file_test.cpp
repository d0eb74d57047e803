// The settings file through a real main window on a temporary game directory: what the start-up
// load puts into LaunchSettings and the controls, which errors it shows, and the exact bytes a
// save writes afterwards.

#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/expected_files.h"
#include "support/form_harness.h"
#include "support/posix_only.h"
#include "support/sandbox.h"

namespace quorvel::test {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The file a save writes with every setting at its default, line by line.
const Lines& kDefaultLines = kDefaultSettingsFile;

// The last line gets an ending too, so more text can be appended to the result directly. Passing
// "\r" or "\n" gives the same content with other line ends.
std::string joined(const Lines& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// Built once, before main() runs, so the list behind kDefaultLines has to be filled by then.
const std::string kDefaultFile = joined(kDefaultLines);

// The default file with whole lines replaced; a replacement may hold several lines ("a\r\nb").
std::string defaultFileWith(const std::vector<std::pair<std::string, std::string>>& changes) {
    // Works on a copy, because the default list is shared by the tests in this file.
    Lines lines = kDefaultLines;
    // Pairs apply in order, and each replaces the first line equal to its left side, compared
    // whole and with case. A replacement holding several lines remains one list element, so a
    // later pair cannot match a line inside it.
    for (const auto& [from, to] : changes) {
        bool found = false;
        for (std::string& line : lines) {
            if (line == from) {
                line = to;
                found = true;
                break;
            }
        }
        // Without this check, a misspelled line would leave the default text unchanged and the
        // test would quietly check something else. The failure is recorded and the remaining
        // changes still apply.
        if (!found)
            ADD_FAILURE() << "the default file has no line " << from;
    }
    return joined(lines);
}

std::string kingpinDirOf(const GameDir& dir) {
    return dir.kingpinDir();
}

void save(FormHarness& h) {
    // Calls the save directly instead of clicking Button1, so an error reaches the calling test,
    // where errorTextOf can pick up its text, and no error box is added.
    SaveSettingsFile(h.form.settingsControls(), h.form.settings);
}

// The last steps of FormCreate ran: game directory, SaveSettings, the hint handler.
void expectStartUpFinished(const FormHarness& h) {
    // Also called after loads that showed error boxes, which proves that a bad number does not cut
    // the start-up short.
    EXPECT_EQ(h.form.settings.KingpinDir, kingpinDirOf(h.gameDir));
    EXPECT_EQ(h.form.KingpinPfad.text(), h.form.settings.KingpinDir);
    EXPECT_EQ(h.form.settings.SaveSettings, 1);
    EXPECT_TRUE(static_cast<bool>(h.program.app.onHint));
}

// ---- No file --------------------------------------------------------------------------------

TEST(SettingsFile, StartWithoutFileShowsDefaults) {
    // Declared before the harness here and in the other tests, so the window is destroyed before
    // its directory object.
    GameDir dir;
    FormHarness h(dir);
    const TForm1& f = h.form;
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_FALSE(dir.exists(kSettingsFileName));  // the load writes nothing

    // The first half checks what the user sees and the second half what LaunchSettings holds. The
    // two may differ in form: "Right" stands for Hand 0 and "Cross" for Crosshair 1.
    EXPECT_TRUE(f.KrazeSetup.checked());
    EXPECT_FALSE(f.ColdNightSetup.checked());
    EXPECT_EQ(f.BotPfadSetup.text(), "kraze");
    EXPECT_EQ(f.DefFileConfig.text(), "bot.def");
    EXPECT_EQ(f.HostnameSetup.text(), "Kingpin Host");
    EXPECT_TRUE(f.DMNormal.checked());
    EXPECT_EQ(f.MaxClientsSetup.text(), "16");
    EXPECT_EQ(f.LMSFragWahl.text(), "5");
    EXPECT_EQ(f.LMSTimeWahl.text(), "30");
    EXPECT_EQ(f.DMTimeWahl.text(), "30");
    EXPECT_EQ(f.DMFragWahl.text(), "50");
    EXPECT_EQ(f.CashLimitSetup.text(), "1000");
    EXPECT_FALSE(f.RealModeSetup.checked());
    EXPECT_FALSE(f.CheatsSetup.checked());
    EXPECT_EQ(f.BotSkillSetup.text(), "4");
    EXPECT_EQ(f.PlayerNameSetup.text(), "Player");
    EXPECT_EQ(f.WelcheHand.text(), "Right");
    EXPECT_EQ(f.Fadenkreuz.text(), "Cross");
    EXPECT_EQ(f.MapWahl.text(), "kpdm1");
    // 16 is the sum with every switch off. Checked switches add to it, as the cases further down
    // show, so the field does not start from 0.
    EXPECT_EQ(f.ShowDMFlags.text(), "16");
    for (const forms::CheckBox* dmFlagSwitch : f.dmFlagSwitches()) {
        EXPECT_FALSE(dmFlagSwitch->checked()) << dmFlagSwitch->name();
    }

    const LaunchSettings& s = f.settings;
    EXPECT_EQ(s.CurrentBot, "kraze");
    // BotMode 1 goes with "kraze"; a load that ends up with "cnbot" gives 0.
    EXPECT_EQ(s.BotMode, 1);
    EXPECT_EQ(s.KrazePfad, "kraze");
    EXPECT_EQ(s.CNPfad, "cnbot");
    EXPECT_EQ(s.DefFile, "bot.def");
    EXPECT_EQ(s.Hostname, "Kingpin Host");
    EXPECT_EQ(s.DMType, "deathmatch 1");
    EXPECT_EQ(s.MaxClients, 16);
    EXPECT_EQ(s.LMSFrag, 5);
    EXPECT_EQ(s.LMSTime, 30);
    EXPECT_EQ(s.DMTime, 30);
    EXPECT_EQ(s.DMFrag, 50);
    EXPECT_EQ(s.Cashlimit, 1000);
    EXPECT_EQ(s.RealMode, 0);
    EXPECT_EQ(s.Cheats, 0);
    EXPECT_EQ(s.BotSkill, 4);
    EXPECT_EQ(s.PlayerName, "Player");
    EXPECT_EQ(s.Hand, 0);
    EXPECT_EQ(s.Crosshair, 1);
    EXPECT_EQ(s.Map, "kpdm1");
    EXPECT_EQ(s.DMFlags, 16);
    expectStartUpFinished(h);
}

TEST(SettingsFile, FirstLaunchWritesTheDefaultFile) {
    GameDir dir;
    FormHarness h(dir);
    // The click has to produce the same bytes as the direct save in the next test. Up to here the
    // directory has no settings file, since the load does not create one.
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read(kSettingsFileName), kDefaultFile);
}

TEST(SettingsFile, SaveWithoutFileWritesTheDefaultFile) {
    GameDir dir;
    FormHarness h(dir);
    save(h);
    EXPECT_EQ(dir.read(kSettingsFileName), kDefaultFile);
}

TEST(SettingsFile, SecondSaveChangesNothing) {
    GameDir dir;
    // The input holds things the first save changes: a line ahead of the sections and a comment,
    // which are dropped, and "cheats =1", which does not count as Cheats, so a new Cheats line is
    // appended. The second save must then find nothing left to change.
    dir.write(kSettingsFileName,
              "stray\r\n[Extra]\r\n;c\r\nx=1\r\n" + defaultFileWith({{"Cheats=0", "cheats =1"}}));
    {
        // The inner block ends the first window before the next one starts, so the second can know
        // the values only from the file.
        FormHarness h(dir);
        save(h);
    }
    const std::string first = dir.read(kSettingsFileName);
    FormHarness again(dir);
    save(again);
    EXPECT_EQ(dir.read(kSettingsFileName), first);
}

TEST(SettingsFile, UserChangesAreSaved) {
    GameDir dir;
    FormHarness h(dir);
    // Has to come before the typing: the directory field belongs to the selected bot. With
    // ColdNight selected, "mybots" ends up in CNPfad, and KrazePfad keeps "kraze".
    h.click(h.form.ColdNightSetup);
    h.type(h.form.BotPfadSetup, "mybots");
    h.click(h.form.CheatsSetup);
    h.click(h.form.DMTeamplay);
    h.click(h.form.WeaponsStay);
    h.click(h.form.FixedFOV);
    // The index in the list is the number stored, so choosing entry 2 writes "Hand=2".
    h.choose(h.form.WelcheHand, 2);
    h.type(h.form.PlayerNameSetup, "Ace");
    save(h);
    EXPECT_EQ(h.view.errors, Lines{});
    // Compares the complete file, so a change that leaked into a setting the user did not touch
    // would fail here too.
    EXPECT_EQ(dir.read(kSettingsFileName),
              defaultFileWith({{"CurrentBot=kraze", "CurrentBot=cnbot"},
                               {"CNPfad=cnbot", "CNPfad=mybots"},
                               {"Cheats=0", "Cheats=1"},
                               {"DMType=deathmatch 1", "DMType=teamplay 1"},
                               {"WeaponsStay=0", "WeaponsStay=1"},
                               {"FixedFOV=0", "FixedFOV=1"},
                               {"Hand=0", "Hand=2"},
                               {"PlayerName=Player", "PlayerName=Ace"}}));
}

// ---- Edge cases of stored values: load, then save ---------------------------------------------

struct LoadCase {
    const char* name;
    std::string file;                           // Quorvel.qvl before the start
    // Compared as a complete list, so the order and number of boxes count; an empty list demands
    // that none appeared.
    Lines errors;                               // error boxes shown at the start
    // Called before the save, so it sees the load's result without anything a save might alter.
    std::function<void(const TForm1&)> loaded;  // what the load made of it
    // Often differs from the input, because a save writes the values as loaded: a clamped number
    // or a default replaces the text that was in the file.
    std::string saved;                          // the file's bytes after a save
};

// Test names carry the case name; gtest prints it instead of the object's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsLoadAndSave : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoadAndSave, LoadsThenSavesBack) {
    const LoadCase& c = GetParam();
    GameDir dir;
    dir.write(kSettingsFileName, c.file);
    FormHarness h(dir);
    EXPECT_EQ(h.view.errors, c.errors);
    // Checks the title of every box shown; for a case without errors the loop has nothing to do.
    for (const std::string& title : h.view.titles)
        EXPECT_EQ(title, "Quorvel");
    // The order from here on is essential: the controls and the untouched file are examined first,
    // since the save below rewrites the file.
    c.loaded(h.form);
    expectStartUpFinished(h);
    EXPECT_EQ(dir.read(kSettingsFileName), c.file) << "the load must not write";

    save(h);
    // The list still holds the start-up's messages, so equality with the same expected list means
    // that the save added none.
    EXPECT_EQ(h.view.errors, c.errors) << "the save must not fail";
    EXPECT_EQ(dir.read(kSettingsFileName), c.saved);
}

const std::vector<LoadCase> kLoadCases = {
    {"lower_case_names",
     defaultFileWith({{"[Game Settings]", "[game settings]"}, {"Cheats=0", "cheats=1"}}),
     {},
     [](const TForm1& f) {
         // The names are found despite their case. On saving, the key line takes the program's
         // spelling "Cheats", while the header stays "[game settings]".
         EXPECT_TRUE(f.CheatsSetup.checked());
         EXPECT_EQ(f.settings.Cheats, 1);
     },
     defaultFileWith({{"[Game Settings]", "[game settings]"}, {"Cheats=0", "Cheats=1"}})},
    {"blank_before_equals_not_found",
     defaultFileWith({{"Cheats=0", "Cheats =1"}}),
     {},
     [](const TForm1& f) {
         // The blank belongs to the name, so "Cheats " is a foreign key and the default 0 applies.
         // The save leaves that line where it is and appends its own "Cheats=0" after BotSkill,
         // the section's last line.
         EXPECT_FALSE(f.CheatsSetup.checked());
         EXPECT_EQ(f.settings.Cheats, 0);
     },
     defaultFileWith({{"Cheats=0", "Cheats =1"}, {"BotSkill=4", "BotSkill=4\r\nCheats=0"}})},
    {"empty_host_name",
     defaultFileWith({{"Hostname=Kingpin Host", "Hostname="}}),
     {},
     [](const TForm1& f) {
         // A key that is present with an empty value counts as found, so "Kingpin Host" must not
         // come back, neither in the field nor in the saved file.
         EXPECT_EQ(f.HostnameSetup.text(), "");
         EXPECT_EQ(f.settings.Hostname, "");
     },
     defaultFileWith({{"Hostname=Kingpin Host", "Hostname="}})},
    {"blank_led_player_name",
     defaultFileWith({{"PlayerName=Player", "PlayerName= Ace "}}),
     {},
     [](const TForm1& f) {
         // Text values keep the blanks at both ends on the way into the control and back into the
         // file.
         EXPECT_EQ(f.PlayerNameSetup.text(), " Ace ");
         EXPECT_EQ(f.settings.PlayerName, " Ace ");
     },
     defaultFileWith({{"PlayerName=Player", "PlayerName= Ace "}})},
    {"max_clients_above_range_clamped",
     defaultFileWith({{"MaxClients=16", "MaxClients=40"}}),
     {},
     [](const TForm1& f) {
         // A number outside the range is no error: 40 is cut to the upper limit 32 without a box,
         // and the save stores 32 in place of 40.
         EXPECT_EQ(f.MaxClientsSetup.text(), "32");
         EXPECT_EQ(f.settings.MaxClients, 32);
     },
     defaultFileWith({{"MaxClients=16", "MaxClients=32"}})},
    {"max_clients_below_range_clamped",
     defaultFileWith({{"MaxClients=16", "MaxClients=-3"}}),
     {},
     [](const TForm1& f) {
         // Below the range the nearest limit applies, here 0, and not the default 16.
         EXPECT_EQ(f.MaxClientsSetup.text(), "0");
         EXPECT_EQ(f.settings.MaxClients, 0);
     },
     defaultFileWith({{"MaxClients=16", "MaxClients=0"}})},
    {"lms_time_below_range_clamped",
     defaultFileWith({{"LMSTime=30", "LMSTime=0"}}),
     {},
     [](const TForm1& f) {
         // The lower limit differs between fields: 0 is valid for MaxClients, but here it is
         // raised to 5.
         EXPECT_EQ(f.LMSTimeWahl.text(), "5");
         EXPECT_EQ(f.settings.LMSTime, 5);
     },
     defaultFileWith({{"LMSTime=30", "LMSTime=5"}})},
    {"numbers_in_every_spin_field",
     defaultFileWith({{"MaxClients=16", "MaxClients=0x1F"},
                      {"LMSFrag=5", "LMSFrag=+10"},
                      {"LMSTime=30", "LMSTime=$f"},
                      {"DMTime=30", "DMTime=1000"},
                      {"DMFrag=50", "DMFrag=007"},
                      {"Cashlimit=1000", "Cashlimit=-1"},
                      {"BotSkill=4", "BotSkill=11"}}),
     {},
     [](const TForm1& f) {
         // Covers the accepted spellings and the limits together: "0x1F" is 31, "$f" is 15, "+10"
         // is 10 and "007" is 7, while 1000 is cut to 999, -1 raised to 0 and 11 cut to 10.
         EXPECT_EQ(f.settings.MaxClients, 31);
         EXPECT_EQ(f.settings.LMSFrag, 10);
         EXPECT_EQ(f.settings.LMSTime, 15);
         EXPECT_EQ(f.settings.DMTime, 999);
         EXPECT_EQ(f.settings.DMFrag, 7);
         EXPECT_EQ(f.settings.Cashlimit, 0);
         EXPECT_EQ(f.settings.BotSkill, 10);
         // The controls show plain decimal numbers, and the save writes the same form, so "0x1F"
         // turns into "31" in the file.
         EXPECT_EQ(f.MaxClientsSetup.text(), "31");
         EXPECT_EQ(f.LMSFragWahl.text(), "10");
         EXPECT_EQ(f.LMSTimeWahl.text(), "15");
         EXPECT_EQ(f.DMTimeWahl.text(), "999");
         EXPECT_EQ(f.DMFragWahl.text(), "7");
         EXPECT_EQ(f.CashLimitSetup.text(), "0");
         EXPECT_EQ(f.BotSkillSetup.text(), "10");
     },
     defaultFileWith({{"MaxClients=16", "MaxClients=31"},
                      {"LMSFrag=5", "LMSFrag=10"},
                      {"LMSTime=30", "LMSTime=15"},
                      {"DMTime=30", "DMTime=999"},
                      {"DMFrag=50", "DMFrag=7"},
                      {"Cashlimit=1000", "Cashlimit=0"},
                      {"BotSkill=4", "BotSkill=10"}})},
    {"leading_blank_before_number",
     defaultFileWith({{"MaxClients=16", "MaxClients= 12"}}),
     {},
     [](const TForm1& f) {
         // A blank before the digits is accepted and then lost on saving; the next case shows that
         // one after the digits is not accepted.
         EXPECT_EQ(f.MaxClientsSetup.text(), "12");
         EXPECT_EQ(f.settings.MaxClients, 12);
     },
     defaultFileWith({{"MaxClients=16", "MaxClients=12"}})},
    {"trailing_blank_after_number_is_an_error_later_keys_still_load",
     defaultFileWith({{"MaxClients=16", "MaxClients=12 "},
                      {"LMSFrag=5", "LMSFrag=7"},
                      {"BotSkill=4", "BotSkill=9"},
                      {"PlayerName=Player", "PlayerName=Ace"},
                      {"Map=kpdm1", "Map=team_rc"},
                      {"SameMap=0", "SameMap=1"}}),
     {"'12 ' is not a valid integer value."},
     [](const TForm1& f) {
         // The rejected value leaves the default 16 in place. The save writes that 16 over "12 ",
         // which is why MaxClients is missing from the expected changes.
         EXPECT_EQ(f.MaxClientsSetup.text(), "16");
         EXPECT_EQ(f.settings.MaxClients, 16);
         // These keys come after the bad one, so they show that an error ends the reading of one
         // value and not of the whole file.
         EXPECT_EQ(f.settings.LMSFrag, 7);
         EXPECT_EQ(f.settings.BotSkill, 9);
         EXPECT_EQ(f.PlayerNameSetup.text(), "Ace");
         EXPECT_EQ(f.MapWahl.text(), "team_rc");
         EXPECT_TRUE(f.SameMap.checked());
         // SameMap adds 32 to the base of 16, giving the 48 shown in the field. The sum is right
         // even though an earlier key failed.
         EXPECT_EQ(f.settings.DMFlags, 16 + 32);
         EXPECT_EQ(f.ShowDMFlags.text(), "48");
     },
     defaultFileWith({{"LMSFrag=5", "LMSFrag=7"},
                      {"BotSkill=4", "BotSkill=9"},
                      {"PlayerName=Player", "PlayerName=Ace"},
                      {"Map=kpdm1", "Map=team_rc"},
                      {"SameMap=0", "SameMap=1"}})},
    {"several_bad_numbers_one_message_each_in_key_order",
     defaultFileWith({{"Hand=0", "Hand=right"},
                      {"MaxClients=16", "MaxClients=many"},
                      {"LMSTime=30", "LMSTime=1.5"},
                      {"Cashlimit=1000", "Cashlimit="},
                      {"BotSkill=4", "BotSkill=-"},
                      {"DMFrag=50", "DMFrag=20"},
                      {"Crosshair=1", "Crosshair=3"}}),
     {"'many' is not a valid integer value.", "'1.5' is not a valid integer value.",
      "'' is not a valid integer value.", "'-' is not a valid integer value.",
      "'right' is not a valid integer value."},
     [](const TForm1& f) {
         // The place of a pair in the change list has no effect, as each line is replaced where it
         // stands: Hand is listed first, but its message comes last, after MaxClients, LMSTime,
         // Cashlimit and BotSkill.
         EXPECT_EQ(f.settings.MaxClients, 16);
         EXPECT_EQ(f.settings.LMSTime, 30);
         EXPECT_EQ(f.LMSTimeWahl.text(), "30");
         EXPECT_EQ(f.settings.Cashlimit, 1000);
         EXPECT_EQ(f.settings.BotSkill, 4);
         // Good values between bad ones still load: DMFrag takes 20 and Crosshair 3, while the
         // five rejected keys keep their defaults and are saved with them.
         EXPECT_EQ(f.settings.DMFrag, 20);
         EXPECT_EQ(f.settings.Hand, 0);
         EXPECT_EQ(f.WelcheHand.text(), "Right");
         EXPECT_EQ(f.settings.Crosshair, 3);
         EXPECT_EQ(f.Fadenkreuz.text(), "Angle");
     },
     defaultFileWith({{"DMFrag=50", "DMFrag=20"}, {"Crosshair=1", "Crosshair=3"}})},
    {"hand_out_of_range_kept",
     defaultFileWith({{"Hand=0", "Hand=5"}}),
     {},
     [](const TForm1& f) {
         // Hand has no range check: 5 matches no entry, so the field is empty, but the number
         // survives in the settings and in the saved file.
         EXPECT_EQ(f.settings.Hand, 5);
         EXPECT_EQ(f.WelcheHand.text(), "");
     },
     defaultFileWith({{"Hand=0", "Hand=5"}})},
    {"hand_zero_padded_sets_no_text",
     defaultFileWith({{"Hand=0", "Hand=01"}}),
     {},
     [](const TForm1& f) {
         // "01" is read as the number 1, yet no text is set for it. The save writes the number, so
         // the leading zero disappears from the file.
         EXPECT_EQ(f.settings.Hand, 1);
         EXPECT_EQ(f.WelcheHand.text(), "");
     },
     defaultFileWith({{"Hand=0", "Hand=1"}})},
    {"hand_center",
     defaultFileWith({{"Hand=0", "Hand=2"}}),
     {},
     [](const TForm1& f) {
         EXPECT_EQ(f.settings.Hand, 2);
         EXPECT_EQ(f.WelcheHand.text(), "Center");
     },
     defaultFileWith({{"Hand=0", "Hand=2"}})},
    {"hand_word_is_an_error",
     defaultFileWith({{"Hand=0", "Hand=right"}, {"Map=kpdm1", "Map=kpdm4"}}),
     {"'right' is not a valid integer value."},
     [](const TForm1& f) {
         // A word is no number, so the box appears and both the number and the text keep their
         // defaults. Map, read later, still takes its stored value.
         EXPECT_EQ(f.settings.Hand, 0);
         EXPECT_EQ(f.WelcheHand.text(), "Right");
         EXPECT_EQ(f.MapWahl.text(), "kpdm4");
         EXPECT_EQ(f.settings.Map, "kpdm4");
     },
     defaultFileWith({{"Map=kpdm1", "Map=kpdm4"}})},
    {"crosshair_out_of_range_ignored",
     defaultFileWith({{"Crosshair=1", "Crosshair=7"}}),
     {},
     [](const TForm1& f) {
         // Unlike Hand, an unknown Crosshair is not kept: 7 becomes 0 with an empty field, not the
         // default 1, and the save stores that 0.
         EXPECT_EQ(f.settings.Crosshair, 0);
         EXPECT_EQ(f.Fadenkreuz.text(), "");
     },
     defaultFileWith({{"Crosshair=1", "Crosshair=0"}})},
    {"crosshair_word_ignored_without_error",
     defaultFileWith({{"Crosshair=1", "Crosshair=Dot"}}),
     {},
     [](const TForm1& f) {
         // The same word in Hand would raise an error box. Here it is treated like an unknown
         // number, giving 0 with an empty field and no message.
         EXPECT_EQ(f.settings.Crosshair, 0);
         EXPECT_EQ(f.Fadenkreuz.text(), "");
     },
     defaultFileWith({{"Crosshair=1", "Crosshair=0"}})},
    {"crosshair_dot",
     defaultFileWith({{"Crosshair=1", "Crosshair=2"}}),
     {},
     [](const TForm1& f) {
         EXPECT_EQ(f.settings.Crosshair, 2);
         EXPECT_EQ(f.Fadenkreuz.text(), "Dot");
     },
     defaultFileWith({{"Crosshair=1", "Crosshair=2"}})},
    {"current_bot_compared_with_case",
     defaultFileWith({{"CurrentBot=kraze", "CurrentBot=Kraze"}, {"CNPfad=cnbot", "CNPfad=cn2"}}),
     {},
     [](const TForm1& f) {
         // "Kraze" is not equal to "kraze", so ColdNight is selected. The save then writes
         // "cnbot", and the spelling found in the file is gone.
         EXPECT_TRUE(f.ColdNightSetup.checked());
         EXPECT_FALSE(f.KrazeSetup.checked());
         EXPECT_EQ(f.settings.BotMode, 0);
         EXPECT_EQ(f.settings.CurrentBot, "cnbot");
         // The one directory field shows the path of the selected bot, here "cn2" from CNPfad; the
         // path of the other bot stays in the settings unseen.
         EXPECT_EQ(f.BotPfadSetup.text(), "cn2");
         EXPECT_EQ(f.settings.KrazePfad, "kraze");
         EXPECT_EQ(f.settings.CNPfad, "cn2");
     },
     defaultFileWith({{"CurrentBot=kraze", "CurrentBot=cnbot"}, {"CNPfad=cnbot", "CNPfad=cn2"}})},
    {"kraze_directory_shown_in_kraze_mode",
     defaultFileWith({{"KrazePfad=kraze", "KrazePfad=kz"}}),
     {},
     [](const TForm1& f) {
         EXPECT_EQ(f.BotPfadSetup.text(), "kz");
         EXPECT_EQ(f.settings.KrazePfad, "kz");
         EXPECT_EQ(f.settings.CNPfad, "cnbot");
     },
     defaultFileWith({{"KrazePfad=kraze", "KrazePfad=kz"}})},
    {"unknown_game_mode_kept",
     defaultFileWith({{"DMType=deathmatch 1", "DMType=deathmatch 3"}}),
     {},
     [](const TForm1& f) {
         // The radio button falls back to DMNormal, but the stored mode stays as it was. The save
         // must therefore take the mode from the settings: deriving it from the button would write
         // "deathmatch 1".
         EXPECT_TRUE(f.DMNormal.checked());
         EXPECT_EQ(f.settings.DMType, "deathmatch 3");
     },
     defaultFileWith({{"DMType=deathmatch 1", "DMType=deathmatch 3"}})},
    {"last_man_standing_checked_even_for_coldnight",
     defaultFileWith({{"CurrentBot=kraze", "CurrentBot=cnbot"},
                      {"DMType=deathmatch 1", "DMType=deathmatch 2"}}),
     {},
     [](const TForm1& f) {
         // The load checks this button although it is disabled for ColdNight, so the stored mode
         // is not swapped for one that this bot offers.
         EXPECT_FALSE(f.DMLMS.enabled());
         EXPECT_TRUE(f.DMLMS.checked());
         EXPECT_FALSE(f.DMNormal.checked());
         EXPECT_EQ(f.settings.DMType, "deathmatch 2");
     },
     defaultFileWith({{"CurrentBot=kraze", "CurrentBot=cnbot"},
                      {"DMType=deathmatch 1", "DMType=deathmatch 2"}})},
    {"teamplay_mode",
     defaultFileWith({{"DMType=deathmatch 1", "DMType=teamplay 1"}}),
     {},
     [](const TForm1& f) {
         EXPECT_TRUE(f.DMTeamplay.checked());
         EXPECT_FALSE(f.DMNormal.checked());
     },
     defaultFileWith({{"DMType=deathmatch 1", "DMType=teamplay 1"}})},
    {"only_exactly_one_switches_on",
     defaultFileWith({{"RealMode=0", "RealMode=yes"},
                      {"Cheats=0", "Cheats=01"},
                      {"AllowHealth=0", "AllowHealth=true"},
                      {"AllowArmor=0", "AllowArmor= 1"}}),
     {},
     [](const TForm1& f) {
         // A switch is compared as text, not read as a number: "01" and " 1" stay off although a
         // number field accepts such forms, and "yes" and "true" raise no error. The save replaces
         // them with 0, which gives the default file again.
         EXPECT_FALSE(f.RealModeSetup.checked());
         EXPECT_EQ(f.settings.RealMode, 0);
         EXPECT_FALSE(f.CheatsSetup.checked());
         EXPECT_FALSE(f.AllowHealth.checked());
         EXPECT_FALSE(f.AllowArmor.checked());
         EXPECT_EQ(f.settings.DMFlags, 16);
     },
     kDefaultFile},
    {"switches_on_add_to_the_base",
     defaultFileWith({{"RealMode=0", "RealMode=1"},
                      {"AllowHealth=0", "AllowHealth=1"},
                      {"InfiniteAmmo=0", "InfiniteAmmo=1"},
                      {"FixedFOV=0", "FixedFOV=1"}}),
     {},
     [](const TForm1& f) {
         EXPECT_TRUE(f.RealModeSetup.checked());
         EXPECT_EQ(f.settings.RealMode, 1);
         EXPECT_TRUE(f.AllowHealth.checked());
         EXPECT_TRUE(f.InfiniteAmmo.checked());
         EXPECT_TRUE(f.FixedFOV.checked());
         // The three checked flags add 1, 8192 and 32768 to the base 16, which makes 40977.
         // RealMode is a setting of its own and adds nothing to the sum.
         EXPECT_EQ(f.settings.DMFlags, 16 + 1 + 8192 + 32768);
         EXPECT_EQ(f.ShowDMFlags.text(), "40977");
     },
     defaultFileWith({{"RealMode=0", "RealMode=1"},
                      {"AllowHealth=0", "AllowHealth=1"},
                      {"InfiniteAmmo=0", "InfiniteAmmo=1"},
                      {"FixedFOV=0", "FixedFOV=1"}})},
    {"text_fields_verbatim",
     defaultFileWith({{"DefFile=bot.def", "DefFile=ladies.def"},
                      {"Map=kpdm1", "Map= "},
                      {"Hostname=Kingpin Host", "Hostname=a=b ; c"}}),
     {},
     [](const TForm1& f) {
         // Text goes through as it stands: the value of Hostname starts after the first "=", so it
         // may hold another "=", and a ";" inside a line does not begin a comment. A Map of one
         // blank is kept too.
         EXPECT_EQ(f.DefFileConfig.text(), "ladies.def");
         EXPECT_EQ(f.settings.DefFile, "ladies.def");
         EXPECT_EQ(f.MapWahl.text(), " ");
         EXPECT_EQ(f.settings.Map, " ");
         EXPECT_EQ(f.settings.Hostname, "a=b ; c");
     },
     defaultFileWith({{"DefFile=bot.def", "DefFile=ladies.def"},
                      {"Map=kpdm1", "Map= "},
                      {"Hostname=Kingpin Host", "Hostname=a=b ; c"}})},
    {"comments_empty_lines_and_stray_lines_dropped_unknown_section_kept",
     "before=1\r\n; top comment\r\n\r\n" +
         defaultFileWith({{"[Map Settings]",
                           "[Extra]\r\nfoo=bar\r\nno equals here\r\n;gone\r\n"
                           "\r\n\r\n[Map Settings]"},
                          {"Cheats=0", "Cheats=0\r\n; hidden"}}),
     {},
     [](const TForm1& f) { EXPECT_EQ(f.settings.Map, "kpdm1"); },
     defaultFileWith(
         {{"[Map Settings]", "[Extra]\r\nfoo=bar\r\nno equals here\r\n\r\n[Map Settings]"}})},
    {"keys_a_section_does_not_hold_are_appended_to_it",
     "[Extra]\r\nx=1\r\n[Game Settings]\r\nCheats=1\r\nmine=2\r\n[Bot Settings]\r\n",
     {},
     [](const TForm1& f) {
         // Cheats comes from the file and the missing keys from the defaults. On saving, an
         // existing key stays in its place, missing keys go behind "mine=2" in the save's order,
         // the empty section is filled where it stands, and missing sections follow at the end.
         EXPECT_EQ(f.settings.Cheats, 1);
         EXPECT_EQ(f.settings.Hostname, "Kingpin Host");
     },
     "[Extra]\r\nx=1\r\n\r\n"
     "[Game Settings]\r\nCheats=1\r\nmine=2\r\nHostname=Kingpin Host\r\nDMType=deathmatch 1\r\n"
     "MaxClients=16\r\nLMSFrag=5\r\nLMSTime=30\r\nDMTime=30\r\nDMFrag=50\r\nCashlimit=1000\r\n"
     "RealMode=0\r\nBotSkill=4\r\n\r\n"
     "[Bot Settings]\r\nCurrentBot=kraze\r\nKrazePfad=kraze\r\nCNPfad=cnbot\r\n"
     "DefFile=bot.def\r\n\r\n"
     "[Player Settings]\r\nPlayerName=Player\r\nHand=0\r\nCrosshair=1\r\n\r\n"
     "[Map Settings]\r\nMap=kpdm1\r\n\r\n"
     "[DM Flags]\r\nAllowHealth=0\r\nAllowArmor=0\r\nWeaponsStay=0\r\nForceRespawn=0\r\n"
     "SpawnFarthest=0\r\nInfiniteAmmo=0\r\nFallingDamage=0\r\nAutoAssignTeams=0\r\n"
     "TeamplayByModel=0\r\nFriendlyDamage=0\r\nSameMap=0\r\nAllowExit=0\r\nFixedFOV=0\r\n\r\n"},
    {"blanks_inside_brackets_name_another_section",
     defaultFileWith({{"[Game Settings]", "[ Game Settings ]"},
                      {"Cheats=0", "Cheats=1"},
                      {"MaxClients=16", "MaxClients=8"}}),
     {},
     [](const TForm1& f) {
         // The name inside the brackets includes its blanks, so this section is foreign and its
         // values are ignored. The save keeps it unchanged and adds a proper "[Game Settings]"
         // with the defaults after the last section.
         EXPECT_EQ(f.settings.Cheats, 0);
         EXPECT_EQ(f.settings.MaxClients, 16);
     },
     defaultFileWith({{"[Game Settings]", "[ Game Settings ]"},
                      {"Cheats=0", "Cheats=1"},
                      {"MaxClients=16", "MaxClients=8"},
                      {"FixedFOV=0",
                       "FixedFOV=0\r\n\r\n[Game Settings]\r\nHostname=Kingpin Host\r\n"
                       "DMType=deathmatch 1\r\nMaxClients=16\r\nLMSFrag=5\r\nLMSTime=30\r\n"
                       "DMTime=30\r\nDMFrag=50\r\nCashlimit=1000\r\nRealMode=0\r\nCheats=0\r\n"
                       "BotSkill=4"}})},
    {"first_of_two_game_settings_read_and_updated",
     defaultFileWith({{"Cheats=0", "Cheats=1"},
                      {"FixedFOV=0",
                       "FixedFOV=0\r\n\r\n[game settings]\r\nMaxClients=8\r\n"
                       "Cheats=0\r\nHostname=second"}}),
     {},
     [](const TForm1& f) {
         // Both headers match, but reading and writing use the first. The values in the second,
         // such as "MaxClients=8", have no effect and must come through the save untouched.
         EXPECT_EQ(f.settings.Cheats, 1);
         EXPECT_EQ(f.settings.MaxClients, 16);
         EXPECT_EQ(f.settings.Hostname, "Kingpin Host");
     },
     defaultFileWith({{"Cheats=0", "Cheats=1"},
                      {"FixedFOV=0",
                       "FixedFOV=0\r\n\r\n[game settings]\r\nMaxClients=8\r\n"
                       "Cheats=0\r\nHostname=second"}})},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, SettingsLoadAndSave, ::testing::ValuesIn(kLoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Bad input loses nothing ----------------------------------------------------------------

struct KeepCase {
    const char* name;
    // These are functions so that the very large texts are built when their own test runs, and not
    // for the whole table at program start.
    std::function<std::string()> file;   // Quorvel.qvl before the start
    std::function<std::string()> saved;  // the bytes after a save
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsKeepForeignLines : public ::testing::TestWithParam<KeepCase> {};

// Compares line by line first, so a failure names the first line that differs.
void expectSameLines(const std::string& actual, const std::string& expected) {
    // Both texts are walked side by side with separate offsets; they stay equal as long as the
    // lines do.
    std::size_t a = 0;
    std::size_t e = 0;
    std::size_t line = 1;
    while (a < actual.size() && e < expected.size()) {
        // Without a further CR LF, find() returns npos. The length npos - a is then longer than
        // what is left, and substr() cuts it to the rest of the text.
        const std::size_t aEnd = actual.find("\r\n", a);
        const std::size_t eEnd = expected.find("\r\n", e);
        const std::string actualLine = actual.substr(a, aEnd - a);
        const std::string expectedLine = expected.substr(e, eEnd - e);
        if (actualLine != expectedLine) {
            // The output is cut to 80 characters because some cases have lines of a megabyte.
            ADD_FAILURE() << "line " << line << " is [" << actualLine.substr(0, 80)
                          << "], expected [" << expectedLine.substr(0, 80) << "]";
            // Stops at the first difference: one missing line would shift those after it and
            // report them too.
            return;
        }
        // Needed before the offsets move on: npos + 2 wraps round to 1, and the loop would start
        // again near the beginning of the text.
        if (aEnd == std::string::npos || eEnd == std::string::npos)
            break;
        a = aEnd + 2;
        e = eEnd + 2;
        ++line;
    }
    // Catches a text that merely starts like the other, which the loop does not notice since it
    // ends with the shorter one.
    EXPECT_EQ(actual.size(), expected.size());
    // EXPECT_TRUE instead of EXPECT_EQ, so that a failure does not print two texts of up to
    // several megabytes.
    EXPECT_TRUE(actual == expected);
}

TEST_P(SettingsKeepForeignLines, SaveKeepsWhatTheProgramDoesNotOwn) {
    const KeepCase& c = GetParam();
    GameDir dir;
    const std::string file = c.file();
    dir.write(kSettingsFileName, file);
    FormHarness h(dir);
    // Foreign lines and odd bytes are no reason for a message: the load has to accept them
    // silently and finish the start-up.
    EXPECT_EQ(h.view.errors, Lines{});
    expectStartUpFinished(h);
    save(h);
    expectSameLines(dir.read(kSettingsFileName), c.saved());
}

// Gives "line0=0" to "line99999=99999", each with the requested ending, so that one generator
// serves both the input and the expected output.
std::string manyLines(const std::string& end) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "line" + std::to_string(i) + "=" + std::to_string(i) + end;
    return text;
}

const std::vector<KeepCase> kKeepCases = {
    {"nul_is_an_ordinary_byte_of_a_hand_added_line",
     [] {
         // The line "\0[Kept]" does not begin with "[", so it is no header: it and "x=1" remain
         // lines of [Extra]. The s suffix is needed, as a plain literal would end at its first NUL
         // when appended.
         return defaultFileWith({{"Cheats=0", "Cheats=1"}}) + "[Extra]\r\nfoo=bar\r\n" +
                "\0[Kept]\r\nx=1\r\n[After]\r\ny=\0\0\r\n"s;
     },
     [] {
         return defaultFileWith({{"Cheats=0", "Cheats=1"}}) + "[Extra]\r\nfoo=bar\r\n" +
                "\0[Kept]\r\nx=1\r\n\r\n[After]\r\ny=\0\0\r\n\r\n"s;
     }},
    {"nul_inside_a_value",
     [] {
         // The replacement brings its own "Hand=2" and stands before the default "Hand=0". The
         // first one is read and updated, the second is left alone, and the NUL in the name passes
         // through the control, so the file comes back unchanged.
         return defaultFileWith({{"PlayerName=Player", "PlayerName=Ace\0Rest\r\nHand=2"s}});
     },
     [] {
         return defaultFileWith({{"PlayerName=Player", "PlayerName=Ace\0Rest\r\nHand=2"s}});
     }},
    {"lone_cr_line_ends", [] { return joined(kDefaultLines, "\r") + "[Extra]\rfoo=bar\r\rbaz\r"; },
     [] { return kDefaultFile + "[Extra]\r\nfoo=bar\r\nbaz\r\n\r\n"; }},
    {"lone_lf_line_ends", [] { return "[Extra]\nfoo=bar\n" + joined(kDefaultLines, "\n"); },
     [] { return "[Extra]\r\nfoo=bar\r\n\r\n" + kDefaultFile; }},
    {"hundred_thousand_lines",
     [] {
         // The inserted lines end in LF within a CR LF file. The expected text has CR LF
         // throughout, plus the empty line that closes [Extra] ahead of the next header.
         return defaultFileWith(
             {{"[Map Settings]", "[Extra]\n" + manyLines("\n") + "[Map Settings]"}});
     },
     [] {
         return defaultFileWith(
             {{"[Map Settings]", "[Extra]\r\n" + manyLines("\r\n") + "\r\n[Map Settings]"}});
     }},
    {"hundred_thousand_lines_in_an_owned_section",
     [] {
         // Here the foreign lines stand in a section the program writes to, so Cheats has to be
         // found behind them and updated there, not appended.
         return defaultFileWith({{"Cheats=0", manyLines("\r") + "Cheats=1"}});
     },
     [] {
         std::string lines = manyLines("\r\n");
         lines.resize(lines.size() - 2);
         return defaultFileWith({{"Cheats=0", lines + "\r\nCheats=1"}});
     }},
    {"one_megabyte_lines",
     [] {
         // Tests both routes for a long line: the name travels through the control and the
         // settings, while the x line has no "=" and is simply carried along.
         return defaultFileWith({{"PlayerName=Player", "PlayerName=" + std::string(1 << 20, 'p')},
                                 {"[Map Settings]", "[Extra]\r\n" + std::string(1 << 20, 'x') +
                                                        "\r\n[Map Settings]"}});
     },
     [] {
         return defaultFileWith({{"PlayerName=Player", "PlayerName=" + std::string(1 << 20, 'p')},
                                 {"[Map Settings]", "[Extra]\r\n" + std::string(1 << 20, 'x') +
                                                        "\r\n\r\n[Map Settings]"}});
     }},
    {"bytes_above_127",
     [] {
         // These bytes are not valid UTF-8, so any conversion on the way through the controls
         // would change them. They are tested in values, in a section name and in a key.
         return defaultFileWith({{"PlayerName=Player", "PlayerName=J\xFCrgen\xFF"},
                                 {"Map=kpdm1", "Map=\x80\x81\x9F"},
                                 {"[DM Flags]", "[\xC4xtra]\r\n\xE4=\xF6\r\n[DM Flags]"}});
     },
     [] {
         return defaultFileWith({{"PlayerName=Player", "PlayerName=J\xFCrgen\xFF"},
                                 {"Map=kpdm1", "Map=\x80\x81\x9F"},
                                 {"[DM Flags]", "[\xC4xtra]\r\n\xE4=\xF6\r\n\r\n[DM Flags]"}});
     }},
};

INSTANTIATE_TEST_SUITE_P(BadInput, SettingsKeepForeignLines, ::testing::ValuesIn(kKeepCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SettingsFile, HighBytesReachTheControls) {
    GameDir dir;
    dir.write(kSettingsFileName, defaultFileWith({{"PlayerName=Player", "PlayerName=J\xFCrgen"}}));
    FormHarness h(dir);
    // The control holds the single byte 0xFC as stored, not a two-byte UTF-8 form.
    EXPECT_EQ(h.form.PlayerNameSetup.text(), "J\xFCrgen");
    EXPECT_EQ(h.form.settings.PlayerName, "J\xFCrgen");
}

// ---- Files the program may not read or write ------------------------------------------------

TEST(SettingsFile, UnreadableFileLoadsDefaultsAndIsNeverOverwritten) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    // Both values differ from the defaults, so the CheatsSetup 0 and Map kpdm1 expected below
    // prove that nothing from the file was used.
    const std::string file = defaultFileWith({{"Cheats=0", "Cheats=1"}, {"Map=kpdm1", "Map=x"}});
    dir.write(kSettingsFileName, file);
    std::filesystem::permissions(dir / kSettingsFileName, std::filesystem::perms::none);
    shareWithSandbox(dir);

    // The window lives in a child process, so its state comes back as lines of text and is
    // compared in the parent in one step.
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [&dir](SandboxChannel& out) {
            FormHarness h(dir);
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
            const TForm1& f = h.form;
            out.send("KrazeSetup " + std::to_string(f.KrazeSetup.checked()));
            out.send("CheatsSetup " + std::to_string(f.CheatsSetup.checked()));
            out.send("Map " + f.settings.Map);
            out.send("DMFlags " + std::to_string(f.settings.DMFlags));
            out.send("KingpinPfad " + f.KingpinPfad.text());
            out.send("SaveSettings " + std::to_string(f.settings.SaveSettings));
            out.send("hint handler " + std::to_string(static_cast<bool>(h.program.app.onHint)));
            // This error goes to errorTextOf and not into a box, so it adds nothing to the list
            // sent further down.
            out.send("save: " + errorTextOf([&h] { save(h); }));
            h.click(h.form.Button1);
            // Sends the complete list again. It still holds the start-up's message, so the
            // expected lines end with that one and the one from the click; the boxes add a full
            // stop that the bare error text does not have.
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(
        result.messages,
        (Lines{"error: Cannot open file Quorvel.qvl.", "KrazeSetup 1", "CheatsSetup 0", "Map kpdm1",
               "DMFlags 16", "KingpinPfad " + kingpinDirOf(dir), "SaveSettings 1", "hint handler 1",
               "save: Cannot open file Quorvel.qvl", "error: Cannot open file Quorvel.qvl.",
               "error: Cannot open file Quorvel.qvl."}));
    // The parent needs the read permission back before it can compare the contents.
    std::filesystem::permissions(dir / kSettingsFileName, std::filesystem::perms::owner_read);
    EXPECT_EQ(dir.read(kSettingsFileName), file);
}

TEST(SettingsFile, ReadOnlyFileIsNotReplaced) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    const std::string file = defaultFileWith({{"Cheats=0", "Cheats=1"}});
    dir.write(kSettingsFileName, file);
    // Read bits without write bits: the load must succeed and only the save may fail.
    std::filesystem::permissions(dir / kSettingsFileName, std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    shareWithSandbox(dir);

    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [&dir](SandboxChannel& out) {
            FormHarness h(dir);
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
            out.send("Cheats " + std::to_string(h.form.settings.Cheats));
            out.send("save: " + errorTextOf([&h] { save(h); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    // The message differs from that of an unreadable file: the load worked, so the error is about
    // creating the file, not opening it.
    EXPECT_EQ(result.messages, (Lines{"Cheats 1", "save: Cannot create file Quorvel.qvl"}));
    EXPECT_EQ(dir.read(kSettingsFileName), file);
}

TEST(SettingsFile, WriteStoppedPartWayKeepsTheOldFile) {
    QUORVEL_POSIX_ONLY("a file-size limit in a child process");
    GameDir dir;
    // At 14 bytes the old file fits under the limit of 100 bytes, while a save adds the full set
    // of default keys and goes well beyond it. The write therefore begins and then fails.
    const std::string file = "[Extra]\r\nx=1\r\n";
    dir.write(kSettingsFileName, file);
    shareWithSandbox(dir);

    const SandboxResult result = runInSandbox(
        SandboxOptions().unprivileged().limitFileSize(100), [&dir](SandboxChannel& out) {
            FormHarness h(dir);
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
            out.send("save: " + errorTextOf([&h] { save(h); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, (Lines{"save: Stream write error"}));
    // The save may not touch the old bytes until the new text is written completely, or be able to
    // restore them; otherwise a cut-off file would remain here.
    EXPECT_EQ(dir.read(kSettingsFileName), file);
}

// A settings file that is no regular file (a FIFO, a device) is read as an unreadable one is:
// at once, with the error at start-up and at every save, and it is never replaced.
TEST(SettingsFile, NoRegularFileLoadsDefaultsWithoutWaiting) {
    QUORVEL_POSIX_ONLY("a FIFO, a link to /dev/zero and an alarm");
#ifndef _WIN32
    // The lambdas return void, which the ASSERT_ macros require. The guard around this block is
    // needed because mkfifo() and alarm() are POSIX calls.
    const std::vector<std::function<void(const GameDir&)>> makers = {
        [](const GameDir& dir) { ASSERT_EQ(::mkfifo((dir / kSettingsFileName).c_str(), 0644), 0); },
        [](const GameDir& dir) {
            // Reading /dev/zero to its end would not finish, as it has none. The FIFO is the other
            // trap: opening it for reading blocks while there is no writer.
            std::filesystem::create_symlink("/dev/zero", dir / kSettingsFileName);
        },
    };
    for (const auto& make : makers) {
        GameDir dir;
        make(dir);
        // Runs without dropping rights or setting a limit, so the refusal has to come from the
        // kind of file and not from permissions.
        const SandboxResult result = runInSandbox(SandboxOptions(), [&dir](SandboxChannel& out) {
            ::alarm(5);  // a blocking open ends the child instead of the test
            FormHarness h(dir);
            out.send("Map " + h.form.settings.Map);
            out.send("save: " + errorTextOf([&h] { save(h); }));
            h.click(h.form.Button1);
            // The boxes are sent once, at the end, and must be two: one from the start-up and one
            // from the click. The direct save between them adds none.
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
        });
        ASSERT_TRUE(result.exitedNormally()) << result.describe();
        EXPECT_EQ(result.messages, (Lines{"Map kpdm1", "save: Cannot open file Quorvel.qvl",
                                          "error: Cannot open file Quorvel.qvl.",
                                          "error: Cannot open file Quorvel.qvl."}));
        // Follows the link, and /dev/zero is not a regular file. A save that had put a new file in
        // place of either one would be noticed here.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir / kSettingsFileName));
    }
#endif
}

// Root too: a settings file without any write bit is read-only, as it is on Windows.
TEST(SettingsFile, FileWithoutWriteBitsIsNotReplacedByAnyUser) {
    GameDir dir;
    const std::string file = defaultFileWith({{"Cheats=0", "Cheats=1"}});
    dir.write(kSettingsFileName, file);
    std::filesystem::permissions(dir / kSettingsFileName, std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    FormHarness h(dir);
    EXPECT_EQ(h.view.errors, Lines{});
    // Root may open such a file for writing in spite of its mode, so the save has to look at the
    // permission bits itself and cannot wait for the open to fail.
    EXPECT_EQ(errorTextOf([&h] { save(h); }), "Cannot create file Quorvel.qvl");
    EXPECT_EQ(dir.read(kSettingsFileName), file);
}

// The game directory takes no new file but the settings file may be written: the save
// rewrites it in place, and a full disk there puts every old byte back.
TEST(SettingsFile, FullDiskInAClosedGameDirectoryKeepsTheOldFile) {
    QUORVEL_POSIX_ONLY("a child process without root's rights and a file-size limit");
    GameDir dir;
    // The byte 0xA0 shows that the old content is put back as raw bytes. As above, 14 bytes lie
    // below the limit and the full save lies above it.
    const std::string file = "[Extra]\r\nx=\xA0\r\n";
    dir.write(kSettingsFileName, file);
    shareWithSandbox(dir);
    // Without write permission on the directory no file can be created in it, so writing a new
    // file and renaming it over the old one is ruled out. The settings file keeps its own write
    // bit.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const SandboxResult result = runInSandbox(
        SandboxOptions().unprivileged().limitFileSize(100), [&dir](SandboxChannel& out) {
            FormHarness h(dir);
            for (const std::string& error : h.view.errors)
                out.send("error: " + error);
            out.send("save: " + errorTextOf([&h] { save(h); }));
        });
    // Restored ahead of the ASSERT, which may leave the test early: removing entries from a
    // directory takes write permission on it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, (Lines{"save: Stream write error"}));
    EXPECT_EQ(dir.read(kSettingsFileName), file);
}

TEST(SettingsFile, SymbolicLinkIsWrittenThrough) {
    QUORVEL_POSIX_ONLY("symbolic links");
    GameDir dir;
    dir.write("keep/real.qvl", defaultFileWith({{"Cheats=0", "Cheats=1"}}));
    std::filesystem::create_symlink(dir / "keep/real.qvl", dir / kSettingsFileName);
    FormHarness h(dir);
    EXPECT_EQ(h.form.settings.Cheats, 1);
    // Gives the save something to change; otherwise the target would look the same whether or not
    // it had been written.
    h.type(h.form.HostnameSetup, "linked");
    save(h);
    EXPECT_EQ(h.view.errors, Lines{});
    // Renaming a new file over this path would have replaced the link by a regular file, with the
    // target left at its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / kSettingsFileName));
    EXPECT_EQ(
        dir.read("keep/real.qvl"),
        defaultFileWith({{"Cheats=0", "Cheats=1"}, {"Hostname=Kingpin Host", "Hostname=linked"}}));
}

}  // namespace
}  // namespace quorvel::test
