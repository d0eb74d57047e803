// The Launch button's menu on a real main window: the command line a Launch would start, run
// by a real /bin/sh against a stand-in wine and compared with a real Launch through the system
// shell, and the bot's script opened through the shell.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell.h"
#include "support/form_harness.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/recording.h"
#include "support/sandbox.h"
#include "support/scoped_variable.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// A stand-in wine (or another program) first on PATH that appends its working directory, its
// locale variables and its arguments, then "END", to a record file.
class StandInWine {
public:
    explicit StandInWine(const fs::path& bin, const std::string& name = "wine")
        : bin_(bin), record_(bin / "record.txt"), name_(name) {
        fs::create_directories(bin_);
        std::ofstream script(bin_ / name_);
        script << "#!/bin/sh\n{ pwd -P; echo \"LANG=${LANG-unset} LC_ALL=${LC_ALL-unset} "
                  "LC_CTYPE=${LC_CTYPE-unset}\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                  "echo END; } >> '"
               << record_.string() << "'\n";
        script.close();
        fs::permissions(bin_ / name_, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        ::setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~StandInWine() { ::setenv("PATH", oldPath_.c_str(), 1); }
    StandInWine(const StandInWine&) = delete;
    StandInWine& operator=(const StandInWine&) = delete;

    std::string program() const { return (bin_ / name_).string(); }

    // The records so far, waiting up to a limit for `count` of them (a detached start reports
    // nothing else when it is done).
    std::vector<std::string> records(std::size_t count) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            std::vector<std::string> found;
            std::ifstream in(record_);
            std::string current;
            for (std::string line; std::getline(in, line);) {
                if (line == "END") {
                    found.push_back(current);
                    current.clear();
                } else {
                    current += line + "\n";
                }
            }
            if (found.size() >= count || std::chrono::steady_clock::now() > limit)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    fs::path bin_;
    fs::path record_;
    std::string name_;
    std::string oldPath_;
};

using test::ScopedVariable;
#endif

struct BotCase {
    const char* name;
    bool coldNight;
    const char* botDirectory;  // typed into the bot directory edit, or null to keep the default
    const char* gameFolder;    // below the temporary directory, where the program starts
    const char* parameters;    // what follows kingpin.exe on the line
    const char* cmdParameters = nullptr;  // the same for cmd.exe, when it quotes otherwise
    const char* localeAll = nullptr;      // LC_ALL for the case (LANG is C.UTF-8)
    const char* environment = "";         // the env prefix the line then starts wine with
};

class LaunchCommandLine : public ::testing::TestWithParam<BotCase> {};

TEST_P(LaunchCommandLine, IsTheLineOfWhatALaunchStarts) {
    const BotCase& c = GetParam();
    test::GameDir dir;
#ifndef _WIN32
    const StandInWine wine(dir / "bin");
#endif
#ifndef _WIN32
    const ScopedVariable lang("LANG", "C.UTF-8");
    const ScopedVariable all("LC_ALL", c.localeAll);
    const ScopedVariable type("LC_CTYPE", nullptr);
#endif
    const fs::path game = dir / c.gameFolder;
    fs::create_directories(game / "kraze");
    fs::create_directories(game / "cnbot");
    if (c.botDirectory != nullptr)
        fs::create_directories(game / c.botDirectory);
    std::ofstream(game / "kingpin.exe") << "MZ";
    fs::current_path(game);

    const std::unique_ptr<Shell> system = makeSystemShell();
    test::RecordingView view;
    Program program(view, *system, AboutContacts{"a@b.c", "1", "http://a/", "http://b/"});
    TForm1& form = *program.Form1;
    if (c.coldNight)
        program.app.dispatch([&] { form.ColdNightSetup.userClick(); });
    if (c.botDirectory != nullptr)
        program.app.dispatch([&] { form.BotPfadSetup.userEdit(c.botDirectory); });

    const std::string line = form.launchCommandLine();
#ifdef _WIN32
    // For cmd.exe: the game directory as the program holds it, with its closing backslash,
    // quoted when it holds a blank; the game is found in it. Pasting the line is tried on POSIX
    // only: its stand-in wine is a shell script, and here the line starts kingpin.exe itself.
    const std::string directory = game.string() + "\\";
    const std::string quotedDirectory =
        directory.find(' ') == std::string::npos ? directory : "\"" + directory + "\"";
    EXPECT_EQ(line, "cd /d " + quotedDirectory + " && kingpin.exe " +
                        (c.cmdParameters != nullptr ? c.cmdParameters : c.parameters));
    ::testing::Test::RecordProperty("command_line", line);
#else
    const std::string quotedGame =
        game.string().find(' ') == std::string::npos ? game.string() : "'" + game.string() + "'";
    const std::string quotedExe = game.string().find(' ') == std::string::npos
                                      ? (game / "kingpin.exe").string()
                                      : "'" + (game / "kingpin.exe").string() + "'";
    EXPECT_EQ(line, "cd " + quotedGame + " && " + c.environment + wine.program() + " " + quotedExe +
                        " " + c.parameters);
    ::testing::Test::RecordProperty("command_line", line);

    // Pasted into a shell, the line starts what a Launch starts.
    FILE* shell = ::popen(line.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(::pclose(shell), 0) << line;
    program.app.dispatch([&] { form.Launch.userClick(); });
    program.app.dispatch([&] { form.Button1.userClick(); });
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    const std::vector<std::string> seen = wine.records(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    std::printf("copied line: %s\nwine saw (directory, locale, arguments):\n%s", line.c_str(),
                seen[1].c_str());
    EXPECT_EQ(seen[0].substr(0, seen[0].find('\n')), game.string());
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Bots, LaunchCommandLine,
    ::testing::Values(BotCase{"kraze", false, nullptr, "Kingpin", "+game kraze +exec kraze.cfg"},
                      BotCase{"cnbot", true, nullptr, "Kingpin", "+game cnbot +exec cnbot.cfg"},
                      // In double quotes in the parameters, so one argument for Wine, which
                      // quotes it again for the game's command line.
                      BotCase{"bot_directory_with_a_blank", false, "my bots", "Kingpin",
                              "+game 'my bots' +exec kraze.cfg",
                              "+game ^\"my bots^\" +exec kraze.cfg"},
                      BotCase{"game_directory_with_a_blank", false, nullptr, "Kingpin Games",
                              "+game kraze +exec kraze.cfg"},
                      // A Launch gives Wine a UTF-8 character type; the line does the same.
                      BotCase{"locale_without_utf8", false, "my bots", "Kingpin",
                              "+game 'my bots' +exec kraze.cfg",
                              "+game ^\"my bots^\" +exec kraze.cfg", "C",
                              "env -u LC_ALL LANG=C LC_CTYPE=C.UTF-8 "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LaunchCommandLineWithoutWine, GivesTheLaunchError) {
    QUORVEL_POSIX_ONLY("only the POSIX start looks for wine on PATH");
#ifndef _WIN32
    test::GameDir dir;
    const char* path = std::getenv("PATH");
    const std::string oldPath = path != nullptr ? path : "";
    ::setenv("PATH", (dir / "nowhere").c_str(), 1);
    test::FormHarness h{dir};
    std::string error;
    try {
        h.form.launchCommandLine();
    } catch (const AppError& e) {
        error = e.what();
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(error, "Cannot start kingpin.exe: wine was not found on PATH");
#endif
}

// A bot directory the game cannot take whole is refused for the line as for a Launch.
TEST(LaunchCommandLineRefusals, BotDirectoryTheGameCannotTake) {
    test::GameDir dir;
    test::FormHarness h{dir};
    for (const char* directory : {"kraze-2", "my  bots", "bots\\kraze", ""}) {
        h.type(h.form.BotPfadSetup, directory);
        EXPECT_EQ(test::errorTextOf([&] { h.form.launchCommandLine(); }),
                  std::string("Invalid bot directory: ") + directory);
    }
}

// A game directory whose name is no UTF-8 (byte E9) cannot go through the clipboard as text:
// said so, instead of a line that names another directory.
TEST(LaunchCommandLineRefusals, GameDirectoryThatIsNoUtf8) {
    QUORVEL_POSIX_ONLY("file names as bytes");
#ifndef _WIN32
    test::GameDir dir;
    const StandInWine wine(dir / "bin");
    const fs::path game = dir / "Kingpin\xE9";
    fs::create_directories(game / "kraze");
    fs::current_path(game);
    test::RecordingView view;
    test::RecordingShell shell;
    Program program(view, shell, AboutContacts{"a@b.c", "1", "http://a/", "http://b/"});
    EXPECT_EQ(test::errorTextOf([&] { program.Form1->launchCommandLine(); }),
              "Cannot copy the command line: it holds a name that is not UTF-8 text");
    fs::current_path(dir.path());
#endif
}

// ---- Open script

struct ScriptCase {
    const char* name;
    bool coldNight;
    const char* botDirectory;
    const char* file;  // what the shell is asked to open
};

class OpenScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(OpenScript, OpensTheBotsScriptThroughTheShell) {
    const ScriptCase& c = GetParam();
    test::GameDir dir;
    test::FormHarness h{dir};
    if (c.coldNight)
        h.click(h.form.ColdNightSetup);
    if (c.botDirectory != nullptr) {
        fs::create_directory(dir / c.botDirectory);
        h.type(h.form.BotPfadSetup, c.botDirectory);
    }
    h.click(h.form.Button1);  // a Launch writes the script
    h.program.app.dispatch([&] { h.form.OpenScriptClick(); });
    EXPECT_TRUE(h.view.errors.empty());
    EXPECT_EQ(h.shell.documents, (std::vector<test::ShellCall>{{c.file, "", dir.kingpinDir()}}));
    EXPECT_TRUE(h.shell.calls.empty()) << "a document is never started as a program";
}

INSTANTIATE_TEST_SUITE_P(Bots, OpenScript,
                         ::testing::Values(ScriptCase{"kraze", false, nullptr, "kraze\\kraze.cfg"},
                                           ScriptCase{"cnbot", true, nullptr, "cnbot\\cnbot.cfg"},
                                           ScriptCase{"own_directory", false, "my bots",
                                                      "my bots\\kraze.cfg"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OpenScriptErrors, ShownOnceAndNothingOpened) {
    test::GameDir dir;
    test::FormHarness h{dir};
    h.type(h.form.BotPfadSetup, "");
    h.program.app.dispatch([&] { h.form.OpenScriptClick(); });
    EXPECT_EQ(h.view.errors, std::vector<std::string>{"Invalid filename."});
    EXPECT_TRUE(h.shell.calls.empty());

    // Before any Launch: the file as this system spells it, and why it is not there.
    h.click(h.form.ColdNightSetup);
    h.program.app.dispatch([&] { h.form.OpenScriptClick(); });
#ifdef _WIN32
    const std::string missing = "Cannot open cnbot\\cnbot.cfg: no Launch has written it yet.";
#else
    const std::string missing = "Cannot open cnbot/cnbot.cfg: no Launch has written it yet.";
#endif
    EXPECT_EQ(h.view.errors, (std::vector<std::string>{"Invalid filename.", missing}));
    EXPECT_TRUE(h.shell.documents.empty());

    h.click(h.form.Button1);
    h.shell.failWith = "Cannot start cnbot\\cnbot.cfg: xdg-open was not found on PATH";
    h.program.app.dispatch([&] { h.form.OpenScriptClick(); });
    EXPECT_EQ(h.view.errors,
              (std::vector<std::string>{
                  "Invalid filename.", missing,
                  "Cannot start cnbot\\cnbot.cfg: xdg-open was not found on PATH."}));
}

// On the real shell: the script goes to the desktop's opener, even with an execute bit (every
// file has one on a FAT or NTFS mount), and is never run.
TEST(OpenScriptOnTheSystemShell, HandsAnExecutableScriptToTheOpener) {
    QUORVEL_POSIX_ONLY("xdg-open and execute bits");
#ifndef _WIN32
    test::GameDir dir;
    const StandInWine opener(dir / "bin", "xdg-open");
    const std::unique_ptr<Shell> system = makeSystemShell();
    test::RecordingView view;
    Program program(view, *system, AboutContacts{"a@b.c", "1", "http://a/", "http://b/"});
    TForm1& form = *program.Form1;
    program.app.dispatch([&] { form.Button1.userClick(); });
    // Written over by what a script run would do.
    dir.write("kraze/kraze.cfg", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(dir / "kraze/kraze.cfg", fs::perms::owner_all);
    program.app.dispatch([&] { form.OpenScriptClick(); });
    EXPECT_EQ(view.errors, std::vector<std::string>{});
    const std::vector<std::string> seen = opener.records(1);
    ASSERT_EQ(seen.size(), 1u);
    const std::string script = (dir / "kraze/kraze.cfg").string();
    ASSERT_GE(seen[0].size(), script.size() + 1);
    EXPECT_EQ(seen[0].substr(seen[0].size() - script.size() - 1), script + "\n") << seen[0];
    EXPECT_FALSE(dir.exists("kraze/ran"));
#endif
}

}  // namespace
}  // namespace quorvel
