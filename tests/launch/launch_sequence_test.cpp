// The Launch button on a real main window over a temporary game directory: what it writes, what
// it saves, what it hands to the shell, and which control values it takes fresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/current_dir.h"
#include "support/expected_files.h"
#include "support/form_harness.h"
#include "support/posix_only.h"

namespace quorvel::test {
namespace {

using Lines = std::vector<std::string>;

// The same text goes into the expected scripts and into the expected shell call, so both are held
// against one spelling of the game directory.
std::string kingpinDirOf(const GameDir& dir) {
    return dir.kingpinDir();
}

// Works on a copy, so shared constants such as kDefaultSettingsFile stay as they are. It changes
// the first line that equals `from` as a whole: "CurrentBot=kraze" matches, "CurrentBot" alone
// would not.
Lines replaced(Lines lines, const std::string& from, const std::string& to) {
    for (std::string& line : lines) {
        if (line == from) {
            line = to;
            return lines;
        }
    }
    // A missing line is recorded as a failure and the unchanged lines go back, so the caller's
    // comparison still runs. FAIL() cannot stand here, as it returns without a value.
    ADD_FAILURE() << "no line " << from;
    return lines;
}

// Nothing is typed or ticked before the click, so the script and the settings file must both come
// from the defaults, and the shell must get no call.
TEST(LaunchSequence, FirstLaunchInKrazeModeWritesScriptAndDefaultSettings) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(firstKrazeScript(kingpinDirOf(dir))));
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(kDefaultSettingsFile));
    // The script belongs in the bot directory; one lying beside the settings file would mean the
    // launch wrote before it changed directory.
    EXPECT_FALSE(dir.exists("kraze.cfg"));
    EXPECT_TRUE(h.shell.calls.empty());
    // The launch must end in the directory it started from, since the settings file is expected
    // there and a second launch starts from there again.
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

// The mode is chosen before the launch. It moves the script to cnbot and changes one line of the
// settings file, CurrentBot; the other lines keep their defaults.
TEST(LaunchSequence, FirstLaunchInColdNightMode) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.ColdNightSetup);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read("cnbot/cnbot.cfg"), crlfLines(firstColdNightScript(kingpinDirOf(dir))));
    EXPECT_EQ(dir.read("Quorvel.qvl"),
              crlfLines(replaced(kDefaultSettingsFile, "CurrentBot=kraze", "CurrentBot=cnbot")));
    EXPECT_FALSE(dir.exists("kraze/kraze.cfg"));
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

// A line break in a value of the settings file ends the line there: the rest is a line of its
// own that is no key, so the script gets the text before the break and never the rest.
struct LineBreakInFileCase {
    const char* name;
    std::string key;
    std::string lineBreak;
    std::string scriptLine;  // the script line the key's value makes
};

class LineBreakInSettingsFile : public testing::TestWithParam<LineBreakInFileCase> {};

// The broken line is put into the settings file before the form exists, so the value reaches the
// script by way of the form's own reading of the file, not through a control.
TEST_P(LineBreakInSettingsFile, ScriptGetsOnlyTheTextBeforeTheBreak) {
    const LineBreakInFileCase& c = GetParam();
    GameDir dir;
    Lines file = kDefaultSettingsFile;
    // Cold Night mode is the one whose script holds the .def file's name, so a single mode serves
    // all three keys of the table.
    file = replaced(file, "CurrentBot=kraze", "CurrentBot=cnbot");
    bool found = false;
    for (std::string& line : file) {
        // The "=" belongs to the prefix, so a key cannot match another key that merely begins with
        // the same letters.
        if (line.starts_with(c.key + "=")) {
            // For HostCr this makes "Hostname=V\rexec evil.cfg": the value has to end at "V", and
            // "exec evil.cfg" is left over as a line of its own.
            line = c.key + "=V" + c.lineBreak + "exec evil.cfg";
            found = true;
        }
    }
    // Without this check, a key absent from the default file would leave nothing broken, and the
    // search for "evil" below would pass without testing anything.
    ASSERT_TRUE(found) << c.key;
    dir.write("Quorvel.qvl", crlfLines(file));
    FormHarness h(dir);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    const std::string script = dir.read("cnbot/cnbot.cfg");
    // The line ends on both sides demand the whole line, so a value with anything left before or
    // after the "V" does not match.
    EXPECT_NE(script.find("\r\n" + c.scriptLine + "\r\n"), std::string::npos) << script;
    EXPECT_EQ(script.find("evil"), std::string::npos) << script;
}

// Each of the three keys meets each of the three line breaks. The expected line depends on the key
// alone, since all breaks must cut at the same place.
const LineBreakInFileCase kLineBreakInFileCases[] = {
    {"HostCr", "Hostname", "\r", "set hostname \"V\""},
    {"HostLf", "Hostname", "\n", "set hostname \"V\""},
    {"HostCrLf", "Hostname", "\r\n", "set hostname \"V\""},
    {"PlayerCr", "PlayerName", "\r", "set name \"V\""},
    {"PlayerLf", "PlayerName", "\n", "set name \"V\""},
    {"PlayerCrLf", "PlayerName", "\r\n", "set name \"V\""},
    {"DefFileCr", "DefFile", "\r", "\"sv\" \"loadbot\" \"V\""},
    {"DefFileLf", "DefFile", "\n", "\"sv\" \"loadbot\" \"V\""},
    {"DefFileCrLf", "DefFile", "\r\n", "\"sv\" \"loadbot\" \"V\""},
};

INSTANTIATE_TEST_SUITE_P(Values, LineBreakInSettingsFile, testing::ValuesIn(kLineBreakInFileCases),
                         [](const testing::TestParamInfo<LineBreakInFileCase>& row) {
                             // The row's name becomes the end of the test's name, so it has to be
                             // unique in the table and made of letters, digits or underscores.
                             return row.param.name;
                         });

// Launches twice from one form. "Al" is shorter than "Player", so a second write that appended, or
// that left the tail of the first file, would show in the comparison of both files.
TEST(LaunchSequence, RelaunchRewritesTheScript) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.Button1);
    h.type(h.form.PlayerNameSetup, "Al");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"),
              crlfLines(replaced(firstKrazeScript(kingpinDirOf(dir)), "set name \"Player\"",
                                 "set name \"Al\"")));
    EXPECT_EQ(dir.read("Quorvel.qvl"),
              crlfLines(replaced(kDefaultSettingsFile, "PlayerName=Player", "PlayerName=Al")));
}

// What the shell is handed, per bot and bot directory.
struct ShellCase {
    const char* name;
    bool coldNight;
    const char* botDirectory;  // typed into BotPfadSetup, nullptr to keep the default
    // The whole parameter text, compared exactly, including its blanks and the order of +game and
    // +exec.
    const char* parameters;
    // Relative to the game directory. The file name follows the mode while the folder follows
    // botDirectory.
    const char* scriptPath;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ShellCase& c, std::ostream* out) {
    *out << c.name;
}

class GameStart : public testing::TestWithParam<ShellCase> {};

TEST_P(GameStart, ShellGetsGameAndScript) {
    const ShellCase& c = GetParam();
    GameDir dir;
    // A new game directory holds just cnbot and kraze, so any other bot directory has to be made
    // before the launch writes into it.
    if (c.botDirectory != nullptr)
        std::filesystem::create_directories(dir / c.botDirectory);
    FormHarness h(dir);
    if (c.coldNight)
        h.click(h.form.ColdNightSetup);
    // Typed after the mode is chosen, because the box stands for the current mode's bot directory:
    // in Kraze mode its text is saved as KrazePfad.
    if (c.botDirectory != nullptr)
        h.type(h.form.BotPfadSetup, c.botDirectory);
    h.click(h.form.Launch);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    // Comparing the whole list also proves that there was exactly one call. Its directory is the
    // game's, not the bot's, although the script lies in the bot directory.
    EXPECT_EQ(h.shell.calls,
              (std::vector<ShellCall>{{"kingpin.exe", c.parameters, kingpinDirOf(dir)}}));
    EXPECT_TRUE(dir.exists(c.scriptPath));
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

// The rows vary mode and directory separately. In KrazeInMybots, "+game" takes the typed "mybots"
// while "+exec" keeps kraze.cfg, so neither part may be derived from the other.
const ShellCase kShellCases[] = {
    {"Kraze", false, nullptr, "+game kraze +exec kraze.cfg", "kraze/kraze.cfg"},
    {"ColdNight", true, nullptr, "+game cnbot +exec cnbot.cfg", "cnbot/cnbot.cfg"},
    {"KrazeInMybots", false, "mybots", "+game mybots +exec kraze.cfg", "mybots/kraze.cfg"},
    {"ColdNightInOther", true, "cold", "+game cold +exec cnbot.cfg", "cold/cnbot.cfg"},
};

INSTANTIATE_TEST_SUITE_P(Bots, GameStart, testing::ValuesIn(kShellCases),
                         [](const testing::TestParamInfo<ShellCase>& row) {
                             return row.param.name;
                         });

// Two clicks tick the box and clear it again, so the cleared state comes from the control's
// handling and not just from its starting value. The script and the settings are written all the
// same.
TEST(LaunchSequence, NoGameStartWhenLaunchIsNotTicked) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.Launch);
    h.click(h.form.Launch);
    h.click(h.form.Button1);
    EXPECT_TRUE(h.shell.calls.empty());
    EXPECT_TRUE(dir.exists("kraze/kraze.cfg"));
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(kDefaultSettingsFile));
}

TEST(LaunchSequence, SaveSettingsOffLeavesTheSettingsFileUntouched) {
    GameDir dir;
    // Holds one key and a comment, far from the full default file, so any save would change its
    // bytes and fail the comparison below.
    const std::string stored = "[Game Settings]\r\nHostname=Old\r\n; comment\r\n";
    dir.write("Quorvel.qvl", stored);
    FormHarness h(dir);
    h.click(h.form.ExitSave);
    // The click toggles the box. If saving were off already, the click would turn it on and the
    // rest would test the wrong case, so the test stops here.
    ASSERT_EQ(h.form.settings.SaveSettings, 0);
    h.type(h.form.HostnameSetup, "New");
    h.click(h.form.Launch);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read("Quorvel.qvl"), stored);
    EXPECT_EQ(h.shell.calls.size(), 1u);
    // The script takes "New" from the control while the file keeps "Old": turning saving off must
    // not hold back what the launch itself uses.
    EXPECT_EQ(dir.read("kraze/kraze.cfg"),
              crlfLines(replaced(firstKrazeScript(kingpinDirOf(dir)),
                                 "set hostname \"Kingpin Host\"", "set hostname \"New\"")));
}

// The same switch without a stored file: the launch must not create one, yet the script is still
// written.
TEST(LaunchSequence, SaveSettingsOffOnFreshDirectoryCreatesNoSettingsFile) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.ExitSave);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_TRUE(dir.exists("kraze/kraze.cfg"));
    EXPECT_FALSE(dir.exists("Quorvel.qvl"));
}

TEST(LaunchRefresh, EmptyMapBoxLaunchesAndSavesKpdm1) {
    GameDir dir;
    FormHarness h(dir);
    h.type(h.form.MapWahl, "");
    // Shows that the empty text really reached the settings, so the "kpdm1" seen after the launch
    // was put there by the launch.
    ASSERT_EQ(h.form.settings.Map, "");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(firstKrazeScript(kingpinDirOf(dir))));
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(kDefaultSettingsFile));
    EXPECT_EQ(h.form.settings.Map, "kpdm1");
    // The fallback goes into the settings, the script and the saved file, but the box keeps what
    // the user left in it.
    EXPECT_EQ(h.form.MapWahl.text(), "");
}

// The first item of the list is a single blank, which counts as a map name. The script line is
// "map " plus that blank, hence two blanks at its end, and no kpdm1 steps in.
TEST(LaunchRefresh, BlankMapItemIsNotEmpty) {
    GameDir dir;
    FormHarness h(dir);
    ASSERT_EQ(h.form.MapWahl.items().front(), " ");
    h.choose(h.form.MapWahl, 0);
    h.click(h.form.Button1);
    EXPECT_EQ(dir.read("kraze/kraze.cfg"),
              crlfLines(replaced(firstKrazeScript(kingpinDirOf(dir)), "map kpdm1", "map  ")));
    EXPECT_EQ(dir.read("Quorvel.qvl"),
              crlfLines(replaced(kDefaultSettingsFile, "Map=kpdm1", "Map= ")));
}

// An empty field holds no number, so the launch uses the field's lower bound: 5 for LMSTime and 0
// for the other four. The defaults, such as 16 clients, must not come back.
TEST(LaunchRefresh, EmptiedSpinFieldsGiveTheirMinima) {
    GameDir dir;
    FormHarness h(dir);
    for (forms::SpinEdit* spin : {&h.form.MaxClientsSetup, &h.form.LMSTimeWahl, &h.form.LMSFragWahl,
                                  &h.form.DMTimeWahl, &h.form.BotSkillSetup}) {
        h.type(*spin, "");
    }
    h.click(h.form.Button1);
    Lines script = firstKrazeScript(kingpinDirOf(dir));
    script = replaced(script, "set maxclients 16", "set maxclients 0");
    script = replaced(script, "set lms_secs 30", "set lms_secs 5");
    script = replaced(script, "set lms_frags 5", "set lms_frags 0");
    script = replaced(script, "set timelimit 30", "set timelimit 0");
    script = replaced(script, "set bot_skill 4", "set bot_skill 0");
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(script));
    Lines saved = kDefaultSettingsFile;
    saved = replaced(saved, "MaxClients=16", "MaxClients=0");
    saved = replaced(saved, "LMSTime=30", "LMSTime=5");
    saved = replaced(saved, "LMSFrag=5", "LMSFrag=0");
    saved = replaced(saved, "DMTime=30", "DMTime=0");
    saved = replaced(saved, "BotSkill=4", "BotSkill=0");
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(saved));
}

// The refresh copies eight fields from their controls, whatever their handlers left; the other
// fields go in as they are.
TEST(LaunchRefresh, CopiesTheEightFieldsOnlyAndDoesNotClamp) {
    GameDir dir;
    FormHarness h(dir);
    h.type(h.form.MaxClientsSetup, "99");  // typed beyond the bounds, focus not left
    LaunchSettings& s = h.form.settings;
    // From here the settings are changed behind the controls' backs. Whatever the launch refreshes
    // returns to the control's value; LMSTime, for instance, goes from 1 back to 30.
    s.Hostname = "stale";
    s.MaxClients = 1;
    s.LMSTime = 1;
    s.LMSFrag = 1;
    s.DMTime = 1;
    s.BotSkill = 1;
    s.PlayerName = "stale";
    s.Map = "stale";
    s.DMFrag = 7;     // not refreshed
    s.Cashlimit = 8;  // not refreshed
    h.click(h.form.Button1);
    // No line is replaced for the "stale" texts or the 1s, so the comparison fails if one of them
    // survives. Clients come out as 99, unclamped, and DMFrag and Cashlimit keep 7 and 8.
    Lines script = firstKrazeScript(kingpinDirOf(dir));
    script = replaced(script, "set maxclients 16", "set maxclients 99");
    script = replaced(script, "set fraglimit 50", "set fraglimit 7");
    script = replaced(script, "set cashlimit 1000", "set cashlimit 8");
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(script));
    EXPECT_EQ(h.form.MaxClientsSetup.text(), "99");
}

TEST(LaunchRefresh, ColdNightModeStillRefreshesBotSkill) {
    GameDir dir;
    FormHarness h(dir);
    h.click(h.form.ColdNightSetup);
    h.form.BotSkillSetup.setText("7");
    // Makes field and control differ, so a 7 after the launch can only have come from the control.
    h.form.settings.BotSkill = 1;
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(h.form.settings.BotSkill, 7);
    Lines saved = replaced(kDefaultSettingsFile, "CurrentBot=kraze", "CurrentBot=cnbot");
    saved = replaced(saved, "BotSkill=4", "BotSkill=7");
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(saved));
    // The Cold Night script has no bot_skill line and stays the default one; the refreshed value
    // shows in the field and in the settings file alone.
    EXPECT_EQ(dir.read("cnbot/cnbot.cfg"), crlfLines(firstColdNightScript(kingpinDirOf(dir))));
}

// The game takes no path as its game directory, so only a Launch that starts nothing writes the
// script there.
TEST(LaunchSequence, BotDirectoryGivenAsPathStillReturnsToTheGameDirectory) {
    GameDir dir;
    std::filesystem::create_directories(dir / "mods/kraze");
    FormHarness h(dir);
    // Typed with a backslash, though the folder was made with a slash. The launch has to find the
    // same folder, while the script and the settings file keep the text as typed.
    h.type(h.form.BotPfadSetup, "mods\\kraze");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(currentDirectory(), dir.path().string());
    EXPECT_EQ(dir.read("mods/kraze/kraze.cfg"),
              crlfLines(replaced(firstKrazeScript(kingpinDirOf(dir)), "// Bot directory: kraze",
                                 "// Bot directory: mods\\kraze")));
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(replaced(kDefaultSettingsFile, "KrazePfad=kraze",
                                                          "KrazePfad=mods\\kraze")));
    // Going up a single level from mods/kraze would end in mods and leave the settings file there.
    EXPECT_FALSE(dir.exists("mods/Quorvel.qvl"));
    EXPECT_TRUE(h.shell.calls.empty());
}

// A bot directory that is a link elsewhere: ".." from inside it would be the link target's
// parent, so the return goes by the game directory's full path.
TEST(LaunchSequence, LinkedBotDirectoryReturnsToTheGameDirectory) {
    QUORVEL_POSIX_ONLY("symbolic links");
    GameDir dir;
    GameDir elsewhere;  // becomes current; the window runs in `dir` below
    std::filesystem::create_directory(elsewhere / "real");
    std::filesystem::create_directory_symlink(elsewhere / "real", dir / "linked");
    // Has to come before the form is built, because the form works in the directory that is
    // current at that time.
    std::filesystem::current_path(dir.path());
    FormHarness h(dir);
    h.type(h.form.BotPfadSetup, "linked");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_EQ(currentDirectory(), dir.path().string());
    EXPECT_TRUE(elsewhere.exists("real/kraze.cfg"));
    EXPECT_TRUE(dir.exists("Quorvel.qvl"));
    // A return by ".." from the link would end in `elsewhere`, and the settings file would be
    // saved there.
    EXPECT_FALSE(elsewhere.exists("Quorvel.qvl"));
}

}  // namespace
}  // namespace quorvel::test
