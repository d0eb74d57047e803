// Launches that fail: each shows its text once, writes and saves nothing it should not, starts no
// game, and leaves the game directory current for whatever the user does next.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/current_dir.h"
#include "platform/fault_injection.h"
#include "support/expected_files.h"
#include "support/form_harness.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "support/system_errors.h"

namespace quorvel::test {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// No default launch writes this text, so reading it back unchanged shows that no save ran. A
// launch that does save from a fresh form leaves kDefaultSettingsFile instead.
const std::string kOldSettings = "[Game Settings]\r\nHostname=Old\r\n";

std::string kingpinDirOf(const GameDir& dir) {
    return dir.kingpinDir();
}

// A started window with "launch KP" ticked and a settings file written after the load, so a save
// would change it.
struct Launcher {
    // The initializer list builds the form first, so it loads before the body replaces the
    // settings file. The form therefore still holds its own values, not "Old", and a save would
    // overwrite the marker text.
    explicit Launcher(GameDir& gameDir) : dir(gameDir), h(gameDir) {
        h.click(h.form.Launch);
        dir.write("Quorvel.qvl", kOldSettings);
    }
    // Only a reference: the GameDir has to outlive the Launcher, so each test declares it first.
    GameDir& dir;
    FormHarness h;
};

// One row of the table: setUp spoils a single thing in a launch that would otherwise work, and the
// other fields say what must be seen afterwards.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Runs after the form has loaded and "launch KP" is ticked, just before Button1 is clicked.
    std::function<void(GameDir&, FormHarness&)> setUp;
    // The whole text of the box. One ending in a letter or digit is shown with a full stop added;
    // one ending in a blank, like "Invalid bot directory: ", is shown without.
    const char* errorBox;
    // Paths relative to the game directory. Some rows also list the bare "kraze.cfg", which would
    // appear if the script were written without having entered the bot directory.
    std::vector<const char*> notWritten;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty, but TEST_P needs the class for its parameter. The plain TESTs below can use the same
// suite name because the table's cases are registered as "Steps/LaunchFailure".
class LaunchFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(LaunchFailure, ShowsTextWritesNothingAndStaysHome) {
    const FailureCase& c = GetParam();
    GameDir dir;
    Launcher launcher(dir);
    FormHarness& h = launcher.h;
    // The fault comes in only now, so the form's start and the tick on Launch have already gone
    // through normally.
    c.setUp(dir, h);
    h.click(h.form.Button1);
    // Compares the whole list, so a missing box fails as surely as a second one.
    EXPECT_EQ(h.view.errors, Lines{c.errorBox});
    EXPECT_EQ(currentDirectory(), dir.path().string());
    EXPECT_EQ(dir.read("Quorvel.qvl"), kOldSettings);
    // Means something only because the Launcher ticked Launch: without the tick no start would be
    // tried at all.
    EXPECT_TRUE(h.shell.calls.empty());
    for (const char* path : c.notWritten)
        EXPECT_FALSE(dir.exists(path)) << path;
}

// The rows fall into two groups: values refused by their field's check, with "Invalid ..." and the
// value in the message, and directories that pass the check but cannot be entered.
const FailureCase kFailureCases[] = {
    {"MissingBotDirectory",
     [](GameDir& d, FormHarness&) { fs::remove_all(d / "kraze"); },
     "File not found.",
     {"kraze", "kraze.cfg"}},
    {"MissingColdNightDirectory",
     [](GameDir& d, FormHarness& h) {
         fs::remove_all(d / "cnbot");
         // Switches the launch to the other bot. Without it the script would go to "kraze", which
         // still exists, and nothing would fail.
         h.click(h.form.ColdNightSetup);
     },
     "File not found.",
     {"cnbot", "cnbot.cfg"}},
    {"DirectoryOnTheWayMissing",
     [](GameDir& d, FormHarness& h) {
         // The value itself is refused, because of the backslash: the message is the
         // invalid-directory one, not the "File not found." that a well-formed but missing name
         // gets.
         h.type(h.form.BotPfadSetup, "mods\\x");
         (void)d;
     },
     "Invalid bot directory: mods\\x.",
     {"mods", "kraze.cfg"}},
    {"EmptyBotDirectory",
     [](GameDir&, FormHarness& h) { h.type(h.form.BotPfadSetup, ""); },
     "Invalid bot directory: ",
     {"kraze.cfg", "kraze/kraze.cfg"}},
    {"BotDirectoryIsAFile",
     [](GameDir& d, FormHarness& h) {
         // "plain" is a valid name, so it passes the value check and the launch fails only on
         // entering it. That is why the text comes from the system's error and differs by
         // platform.
         d.write("plain", "x");
         h.type(h.form.BotPfadSetup, "plain");
     },
#ifdef _WIN32
     "I/O error 267.",  // the system's "not a directory"
#else
     "Invalid filename.",
#endif
     {"kraze.cfg", "kraze/kraze.cfg"}},
    {"MapThatWouldRunASecondCommand",
     [](GameDir&, FormHarness& h) { h.type(h.form.MapWahl, "kpdm1;quit"); },
     "Invalid map name: kpdm1;quit.",
     {"kraze/kraze.cfg", "kraze.cfg"}},
    {"MapWithQuote",
     [](GameDir&, FormHarness& h) { h.type(h.form.MapWahl, "a\"b"); },
     "Invalid map name: a\"b.",
     {"kraze/kraze.cfg"}},
    {"GameModeWithLineFeed",
     [](GameDir&, FormHarness& h) { h.form.settings.DMType = "deathmatch 1\nquit"; },
     "Invalid game mode: deathmatch 1\nquit.",
     {"kraze/kraze.cfg"}},
    {"HostNameWithCarriageReturn",
     [](GameDir&, FormHarness& h) { h.type(h.form.HostnameSetup, "Host\rexec evil.cfg"); },
     "Invalid host name: Host\rexec evil.cfg.",
     {"kraze/kraze.cfg"}},
    {"PlayerNameWithLineFeed",
     [](GameDir&, FormHarness& h) { h.type(h.form.PlayerNameSetup, "P\nexec evil.cfg"); },
     "Invalid player name: P\nexec evil.cfg.",
     {"kraze/kraze.cfg"}},
    {"PlayerNameWithCrLf",
     [](GameDir&, FormHarness& h) { h.type(h.form.PlayerNameSetup, "P\r\nexec evil.cfg"); },
     "Invalid player name: P\r\nexec evil.cfg.",
     {"kraze/kraze.cfg"}},
    {"DefFileWithLineFeed",
     [](GameDir&, FormHarness& h) {
         // The def file is tested with this bot chosen, so the script that must not appear is
         // cnbot/cnbot.cfg.
         h.click(h.form.ColdNightSetup);
         h.type(h.form.DefFileConfig, "bot.def\nexec evil.cfg");
     },
     "Invalid file name: bot.def\nexec evil.cfg.",
     {"cnbot/cnbot.cfg"}},
    // Values the game would take as something else, refused before anything is written.
    {"BotDirectoryWithTwoBlanks",
     [](GameDir& d, FormHarness& h) {
         // The directory really exists, so the refusal can only come from the name. Had it been
         // missing, a lost check could hide behind another failure.
         fs::create_directory(d / "my  bots");
         h.type(h.form.BotPfadSetup, "my  bots");
     },
     "Invalid bot directory: my  bots.",
     {"my  bots/kraze.cfg"}},
    {"BotDirectoryWithAMinus",
     [](GameDir& d, FormHarness& h) {
         fs::create_directory(d / "kraze-2");
         h.type(h.form.BotPfadSetup, "kraze-2");
     },
     "Invalid bot directory: kraze-2.",
     {"kraze-2/kraze.cfg", "kraze/kraze.cfg"}},
    {"BotDirectoryAsAPath",
     [](GameDir& d, FormHarness& h) {
         // Two levels are made at once; create_directory would fail here because "bots" does not
         // exist yet.
         fs::create_directories(d / "bots/kraze");
         h.type(h.form.BotPfadSetup, "bots\\kraze");
     },
     "Invalid bot directory: bots\\kraze.",
     {"bots/kraze/kraze.cfg"}},
    {"BotDirectoryBeyondAscii",
     [](GameDir&, FormHarness& h) { h.type(h.form.BotPfadSetup, "b\xF6tz"); },
     "Invalid bot directory: b\xF6tz.",
     {"kraze/kraze.cfg"}},
    {"ColdNightDirectoryWithAQuote",
     [](GameDir&, FormHarness& h) {
         h.click(h.form.ColdNightSetup);
         h.type(h.form.BotPfadSetup, "cn\"bot");
     },
     "Invalid bot directory: cn\"bot.",
     {"cnbot/cnbot.cfg"}},
    {"HostNameWithASemicolon",
     [](GameDir&, FormHarness& h) { h.type(h.form.HostnameSetup, "a;b"); },
     "Invalid host name: a;b.",
     {"kraze/kraze.cfg"}},
    {"HostNameBeyondAscii",
     [](GameDir&, FormHarness& h) { h.type(h.form.HostnameSetup, "H\xF6st"); },
     "Invalid host name: H\xF6st.",
     {"kraze/kraze.cfg"}},
    {"HostNameOf64Bytes",
     [](GameDir&, FormHarness& h) { h.type(h.form.HostnameSetup, std::string(64, 'h')); },
     "Invalid host name: hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh.",
     {"kraze/kraze.cfg"}},
    {"PlayerNameWithABackslash",
     [](GameDir&, FormHarness& h) { h.type(h.form.PlayerNameSetup, "back\\slash"); },
     "Invalid player name: back\\slash.",
     {"kraze/kraze.cfg"}},
    {"MapOfTwoWords",
     [](GameDir&, FormHarness& h) { h.type(h.form.MapWahl, "dm 1"); },
     "Invalid map name: dm 1.",
     {"kraze/kraze.cfg"}},
    {"MapThatIsAComment",
     [](GameDir&, FormHarness& h) { h.type(h.form.MapWahl, "//kpdm1"); },
     "Invalid map name: //kpdm1.",
     {"kraze/kraze.cfg"}},
};

// A row runs as, for example, Steps/LaunchFailure.ShowsTextWritesNothingAndStaysHome/MapWithQuote,
// which is the name to use in a filter.
INSTANTIATE_TEST_SUITE_P(Steps, LaunchFailure, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& row) {
                             return row.param.name;
                         });

// A Launch that starts nothing hands the game nothing: a bot directory the command line could
// not carry is still where the script goes, and the settings are saved.
TEST(LaunchFailure, BotDirectoryTheGameCannotTakeIsFineWithoutAStart) {
    GameDir dir;
    fs::create_directory(dir / "kraze-2");
    // A bare FormHarness instead of a Launcher: Launch stays unticked, and that is the only reason
    // "kraze-2" is accepted here while the table's BotDirectoryWithAMinus row refuses it.
    FormHarness h(dir);
    h.type(h.form.BotPfadSetup, "kraze-2");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_TRUE(dir.exists("kraze-2/kraze.cfg"));
    // The line breaks on both sides make this match a complete line, not a longer value that
    // merely begins with "kraze-2".
    EXPECT_NE(dir.read("Quorvel.qvl").find("\r\nKrazePfad=kraze-2\r\n"), std::string::npos);
    EXPECT_TRUE(h.shell.calls.empty());
}

// A bot directory with a blank reaches the game in double quotes, which its console keeps.
TEST(LaunchFailure, BotDirectoryWithABlankIsQuotedForTheGame) {
    GameDir dir;
    // One blank is accepted; two in a row, as in the BotDirectoryWithTwoBlanks row, are refused.
    fs::create_directory(dir / "my bots");
    Launcher launcher(dir);
    FormHarness& h = launcher.h;
    h.type(h.form.BotPfadSetup, "my bots");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{});
    EXPECT_TRUE(dir.exists("my bots/kraze.cfg"));
    EXPECT_EQ(h.shell.calls,
              (std::vector<ShellCall>{
                  {"kingpin.exe", "+game \"my bots\" +exec kraze.cfg", kingpinDirOf(dir)}}));
}

// The table checks that no script appears; this checks that an existing one survives, so the map
// must be refused before the old file is touched.
TEST(LaunchFailure, RefusedMapLeavesTheOldScript) {
    GameDir dir;
    dir.write("kraze/kraze.cfg", "old script\r\n");
    Launcher launcher(dir);
    launcher.h.type(launcher.h.form.MapWahl, "kpdm1\r");
    launcher.h.click(launcher.h.form.Button1);
    EXPECT_EQ(launcher.h.view.errors, Lines{"Invalid map name: kpdm1\r"});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), "old script\r\n");
}

TEST(LaunchFailure, LaterLaunchWorksOnceTheDirectoryExists) {
    GameDir dir;
    fs::remove_all(dir / "kraze");
    Launcher launcher(dir);
    FormHarness& h = launcher.h;
    h.click(h.form.Button1);
    // The rest is pointless unless the first launch failed in just this way, so the test stops
    // here if it did not.
    ASSERT_EQ(h.view.errors, Lines{"File not found."});
    fs::create_directory(dir / "kraze");
    h.click(h.form.Button1);
    // The view keeps its errors from click to click. The same single entry means the second launch
    // added none.
    EXPECT_EQ(h.view.errors, Lines{"File not found."});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(firstKrazeScript(kingpinDirOf(dir))));
    // The one start belongs to the second click; the failed first launch made no call.
    EXPECT_EQ(h.shell.calls.size(), 1u);
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

TEST(LaunchFailure, ShellFailureIsShownAfterScriptAndSettingsAreWritten) {
    GameDir dir;
    Launcher launcher(dir);
    FormHarness& h = launcher.h;
    // Removes the marker file the Launcher wrote, so the settings read at the end must have been
    // saved by this launch.
    fs::remove(dir / "Quorvel.qvl");
    h.shell.failWith = "Cannot start kingpin.exe: wine not found";
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, Lines{"Cannot start kingpin.exe: wine not found."});
    // The fake shell records a call even when told to fail, so this shows that the start was tried
    // once.
    EXPECT_EQ(h.shell.calls.size(), 1u);
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(firstKrazeScript(kingpinDirOf(dir))));
    EXPECT_EQ(dir.read("Quorvel.qvl"), crlfLines(kDefaultSettingsFile));
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

// The way back to the game directory can fail too; that error is shown, not swallowed, and the
// steps after it do not run.
TEST(LaunchFailure, FailedReturnToTheGameDirectoryIsShown) {
    // Pins the order of a launch: enter the bot directory, write the script, return, save the
    // settings, start the game. A failure on the return leaves the script complete but the last
    // two steps undone.
    GameDir dir;
    Launcher launcher(dir);
    FormHarness& h = launcher.h;
    // 1: into the bot directory; 2 and 3: both ways back (the directory's handle, its path).
    faults::arm(2, test::failure::accessDenied, faults::Call::ChangeDirectory, 2);
    h.click(h.form.Button1);
    // The result is taken and the fault disarmed before any check, so the checks' own file access
    // runs undisturbed. If the fault never fired, the test would prove nothing about the return.
    const bool fired = faults::fired();
    faults::disarm();
    EXPECT_TRUE(fired);
    EXPECT_EQ(h.view.errors, Lines{"File access denied."});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), crlfLines(firstKrazeScript(kingpinDirOf(dir))));
    EXPECT_EQ(dir.read("Quorvel.qvl"), kOldSettings);
    EXPECT_TRUE(h.shell.calls.empty());
}

// What a launch in a child process showed, and where it ended.
struct ChildLaunch {
    // The child sends three messages in a fixed order: the joined errors, its current directory
    // and the number of shell calls.
    SandboxResult result;
    // Empty both when the child sent nothing and when it showed no error, so the message count has
    // to be checked first.
    std::string errors() const { return result.messages.size() > 0 ? result.messages[0] : ""; }
    std::string directory() const { return result.messages.size() > 1 ? result.messages[1] : ""; }
};

// Clicks Button1 in the child only. What the form and the fake shell record there stays in the
// child's memory, so it is sent back as text; files it writes are seen by the parent directly.
ChildLaunch launchInChild(Launcher& launcher, const SandboxOptions& options) {
    ChildLaunch launch;
    launch.result = runInSandbox(options, [&](SandboxChannel& out) {
        FormHarness& h = launcher.h;
        h.click(h.form.Button1);
        std::string errors;
        // Each error is closed with a bar: one gives "File access denied.|", two would give
        // "a|b|", so comparing with a single error plus a bar also proves there was just one.
        for (const std::string& error : h.view.errors)
            errors += error + "|";
        out.send(errors);
        out.send(currentDirectory());
        out.send(std::to_string(h.shell.calls.size()));
    });
    return launch;
}

// Root is not held back by permission bits, so without this the tests on them would fail when run
// as root.
SandboxOptions unprivileged() {
    SandboxOptions options;
    options.dropPrivileges = true;
    return options;
}

SandboxOptions withFileSizeLimit(std::uint64_t bytes) {
    SandboxOptions options;
    options.fileSizeLimit = bytes;
    return options;
}

// A failed ASSERT leaves only this helper, and the calling test goes on with its own checks. The
// count is asserted because messages[2] is read directly below.
void expectFailedChild(const ChildLaunch& launch, const GameDir& dir, const std::string& error) {
    ASSERT_TRUE(launch.result.exitedNormally()) << launch.result.describe();
    ASSERT_EQ(launch.result.messages.size(), 3u) << launch.result.describe();
    EXPECT_EQ(launch.errors(), error + "|");
    EXPECT_EQ(launch.directory(), dir.path().string());
    EXPECT_EQ(launch.result.messages[2], "0") << "game started";
    EXPECT_EQ(dir.read("Quorvel.qvl"), kOldSettings);
}

TEST(LaunchFailureSandboxed, ReadOnlyScriptFileIsAccessDenied) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("kraze/kraze.cfg", "old script\r\n");
    // Set after the old script is written, since the write itself needs the right taken away here.
    fs::permissions(dir / "kraze/kraze.cfg", fs::perms::owner_read | fs::perms::group_read);
    Launcher launcher(dir);
    shareWithSandbox(dir);
    const ChildLaunch launch = launchInChild(launcher, unprivileged());
    expectFailedChild(launch, dir, "File access denied.");
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), "old script\r\n");
}

TEST(LaunchFailureSandboxed, UnwritableBotDirectoryIsAccessDenied) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    // Read and execute remain, so the launch can still enter the directory; what is denied is
    // creating the script in it.
    fs::permissions(dir / "kraze", fs::perms::owner_read | fs::perms::owner_exec);
    Launcher launcher(dir);
    shareWithSandbox(dir);
    const ChildLaunch launch = launchInChild(launcher, unprivileged());
    expectFailedChild(launch, dir, "File access denied.");
    EXPECT_FALSE(dir.exists("kraze/kraze.cfg"));
}

// The game never finds a cut script: the old one stays whole, or there is none.
TEST(LaunchFailureSandboxed, FullDiskIsIoError112) {
    QUORVEL_POSIX_ONLY("a child process under a file-size limit");
    for (const bool hadOne : {false, true}) {
        SCOPED_TRACE(hadOne ? "old script" : "no script");
        GameDir dir;
        // At 40 bytes the old script is well below the limit of 200, so only the new, longer one
        // runs into it.
        const std::string old = "// the last launch's script\r\nmap kpdm2\r\n";
        if (hadOne)
            dir.write("kraze/kraze.cfg", old);
        Launcher launcher(dir);
        constexpr std::uint64_t limit = 200;
        const ChildLaunch launch = launchInChild(launcher, withFileSizeLimit(limit));
        expectFailedChild(launch, dir, "I/O error 112.");
        if (hadOne) {
            EXPECT_EQ(dir.read("kraze/kraze.cfg"), old);
        } else {
            EXPECT_FALSE(dir.exists("kraze/kraze.cfg"));
        }
        // Besides the script the directory holds one entry, hence 2 with an old script and 1
        // without. A leftover temporary file would make it 3 or 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "kraze"), fs::directory_iterator()),
                  hadOne ? 2 : 1)
            << "a temporary file is left";
    }
}

}  // namespace
}  // namespace quorvel::test
