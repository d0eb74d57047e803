// The Launch button of a real main window with "launch KP" ticked, through the real system
// shell and Debian's real Wine, on a temporary game directory whose kingpin.exe is a small
// Windows program that records what it was given. And what the user sees when Wine cannot start
// the game: a 32-bit program on a Wine without 32-bit support, a file that is no program.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
#include "platform/wine_start.h"
#include "support/built_locales.h"
#include "support/game_dir.h"
#include "support/recording.h"
#include "support/scoped_variable.h"
#include "ui/program.h"
#include "ui/start_failures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using test::ScopedVariable;

class WineLaunch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tests' own prefix in the build directory, never the user's; made and its
        // wineserver started here.
        ::setenv("WINEPREFIX", QUORVEL_TEST_WINEPREFIX, 1);
        // As the wrapper sets it: the wineserver's folder lives in the prefix, and every
        // program of the prefix must look for it there.
        const std::string tmp = QUORVEL_TEST_WINEPREFIX "/tmp";
        std::filesystem::create_directories(tmp);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("WINEDLLOVERRIDES", "winemenubuilder.exe=d", 1);
        const std::string prepare =
            std::string("'") + QUORVEL_WINE_WRAPPER + "' wineboot >/dev/null 2>&1";
        ASSERT_EQ(std::system(prepare.c_str()), 0) << prepare;
    }

    // Wine's own diagnostics are what the error box quotes; the user's setting would hide them.
    ScopedVariable debug_{"WINEDEBUG", nullptr};
    ScopedVariable wine_{"WINE", nullptr};
    ScopedVariable state_{"XDG_STATE_HOME", nullptr};
};

// The main window with the real shell; user actions go through the dispatcher.
struct LiveProgram {
    LiveProgram()
        : shell(makeSystemShell(&pending)),
          program(view, *shell, AboutContacts{"a@b.c", "1", "http://a/", "http://b/"}) {}

    void launch() {
        program.app.dispatch([&] { program.Form1->Launch.userClick(); });
        program.app.dispatch([&] { program.Form1->Button1.userClick(); });
    }

    test::RecordingView view;
    PendingStarts pending;
    std::unique_ptr<Shell> shell;
    Program program;
};

Lines readRecord(const fs::path& file) {
    Lines lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The stand-in runs detached; only its record tells when it is done. The limit stops a broken
// start from hanging the test.
Lines waitForRecord(const fs::path& file) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        Lines lines = readRecord(file);
        if ((!lines.empty() && lines.back().rfind("current directory: ", 0) == 0) ||
            std::chrono::steady_clock::now() > limit) {
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The game directory as Windows programs under Wine see it: drive Z: is the root.
std::string windowsPathOf(const fs::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

struct StartCase {
    const char* name;
    const char* directoryName;
    const char* localeAll;  // LC_ALL, or null for none (LANG=C.UTF-8 then)
    bool coldNight;
    const char* botDirectory = nullptr;  // typed in, or null for the bot's own
};

class WineLaunchRecords : public WineLaunch, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WineLaunchRecords, TheGameGetsItsArgumentsAndTheGameDirectory) {
    const StartCase& c = GetParam();
    const ScopedVariable lang("LANG", "C.UTF-8");
    const ScopedVariable all("LC_ALL", c.localeAll);
    const ScopedVariable type("LC_CTYPE", nullptr);
    test::GameDir dir(c.directoryName);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    fs::copy_file(QUORVEL_RECORDER64, dir / "kingpin.exe");

    LiveProgram live;
    if (c.coldNight)
        live.program.app.dispatch([&] { live.program.Form1->ColdNightSetup.userClick(); });
    if (c.botDirectory != nullptr) {
        fs::create_directory(dir / c.botDirectory);
        live.program.app.dispatch(
            [&] { live.program.Form1->BotPfadSetup.userEdit(c.botDirectory); });
    }
    live.launch();
    EXPECT_EQ(live.view.errors, Lines{});
    showStartFailures(live.program.app, live.pending, true);
    EXPECT_EQ(live.view.errors, Lines{}) << dir.read("state/quorvel/wine.log");

    const std::string bot = c.coldNight ? "cnbot" : "kraze";
    const std::string folder = c.botDirectory != nullptr ? c.botDirectory : bot;
    // Wine quotes an argument with a blank again, so the game's own command line keeps the
    // name whole for its console.
    const std::string quotedFolder =
        folder.find(' ') == std::string::npos ? folder : "\"" + folder + "\"";
    const std::string parameters = "+game " + quotedFolder + " +exec " + bot + ".cfg";
    const std::string gameDirectory = windowsPathOf(dir.path());
    const Lines record = waitForRecord(dir / "start-record.txt");
    for (const std::string& line : record)
        std::printf("kingpin.exe under Wine, %s\n", line.c_str());
    EXPECT_EQ(record, (Lines{
                          "command line: \"" + gameDirectory + "\\kingpin.exe\" " + parameters,
                          "argument: +game",
                          "argument: " + folder,
                          "argument: +exec",
                          "argument: " + bot + ".cfg",
                          "current directory: " + gameDirectory,
                      }))
        << dir.read("state/quorvel/wine.log");
    EXPECT_TRUE(dir.exists(folder + "/" + bot + ".cfg"));
}

const StartCase kStartCases[] = {
    {"PlainNameUtf8", "quorvel-game-", nullptr, false},
    {"BlanksAndUmlautsUtf8", "Kingpin Spiele \xc3\x84\xc3\x96\xc3\xbc \xc3\xa9 ", nullptr, false},
    {"BlanksAndUmlautsLocaleC", "Kingpin Spiele \xc3\x84\xc3\x96\xc3\xbc \xc3\xa9 ", "C", false},
    {"ColdNightBlanksLocaleC", "Kingpin \xc3\xa5 Cold ", "C", true},
    {"KrazeDirectoryWithABlank", "quorvel-game-", nullptr, false, "my bots"},
    {"KrazeDirectoryWithABlankLocaleC", "Kingpin Spiele ", "C", false, "my bots"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WineLaunchRecords, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(WineLaunch, AFileThatIsNoProgramShowsWinesMessageAndTheWindowGoesOn) {
    test::GameDir dir("quorvel-bad-");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    dir.write("kingpin.exe", "MZ but no program");
    LiveProgram live;
    const auto before = std::chrono::steady_clock::now();
    live.launch();
    // The handler returned at once; Wine's end comes later.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(live.view.errors, Lines{});
    EXPECT_TRUE(live.pending.pending());
    showStartFailures(live.program.app, live.pending, true);
    const Lines shown = {
        "Cannot start kingpin.exe: Application could not be started, or no application "
        "associated with the specified file. ShellExecuteEx failed: File not found. (Wine's "
        "output is in " +
        (dir / "state/quorvel/wine.log").string() + ")"};
    EXPECT_EQ(live.view.errors, shown) << dir.read("state/quorvel/wine.log");
    EXPECT_EQ(live.view.titles, Lines{"Quorvel"});
    // Shown once; the next Launch works and fails the same way.
    showStartFailures(live.program.app, live.pending, true);
    EXPECT_EQ(live.view.errors.size(), 1u);
    live.program.app.dispatch([&] { live.program.Form1->Button1.userClick(); });
    showStartFailures(live.program.app, live.pending, true);
    EXPECT_EQ(live.view.errors, (Lines{shown[0], shown[0]}));
}

TEST_F(WineLaunch, A32BitGameOnAWineWithout32BitSupportSaysWhatIsMissing) {
    if (std::string(QUORVEL_RECORDER32).empty())
        GTEST_SKIP() << "no i686 mingw-w64 compiler for a 32-bit program";
    test::GameDir dir("quorvel-32-");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    fs::copy_file(QUORVEL_RECORDER32, dir / "kingpin.exe");
    LiveProgram live;
    live.launch();
    showStartFailures(live.program.app, live.pending, true);
    if (live.view.errors.empty() && !readRecord(dir / "start-record.txt").empty())
        GTEST_SKIP() << "this Wine runs 32-bit programs";
    ASSERT_EQ(live.view.errors.size(), 1u) << dir.read("state/quorvel/wine.log");
    EXPECT_EQ(live.view.errors[0].rfind("Cannot start kingpin.exe: ", 0), 0u)
        << live.view.errors[0];
    EXPECT_NE(live.view.errors[0].find("wine32 is missing"), std::string::npos)
        << live.view.errors[0];
}

TEST_F(WineLaunch, WinesMessageUnderAGermanLocaleReadsAsItsLetters) {
    const std::string locales = test::builtLocales({"de_DE.UTF-8"});
    if (locales.empty())
        GTEST_SKIP() << "localedef or the locale sources (package locales) are missing";
    const ScopedVariable locPath("LOCPATH", locales.c_str());
    const ScopedVariable lang("LANG", "de_DE.UTF-8");
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable type("LC_CTYPE", nullptr);
    test::GameDir dir("quorvel-de-");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    dir.write("kingpin.exe", "MZ but no program");
    LiveProgram live;
    live.launch();
    showStartFailures(live.program.app, live.pending, true);
    // Wine writes start.exe's words in the OEM code page 850: "verkn\x81pft".
    EXPECT_EQ(live.view.errors,
              Lines{"Cannot start kingpin.exe: Es konnte keine Anwendung gestartet werden, oder es "
                    "ist keine Anwendung mit der angegebenen Datei verkn\xfcpft. ShellExecuteEx "
                    "fehlgeschlagen: Datei nicht gefunden. (Wine's output is in " +
                    (dir / "state/quorvel/wine.log").string() + ")"})
        << dir.read("state/quorvel/wine.log");
}

// A prefix of the test's own that Wine makes on the first start, and its wineserver and server
// folder gone afterwards.
class NewPrefix {
public:
    NewPrefix()
        : path_(std::string(QUORVEL_TEST_WINEPREFIX) + "-new-" + std::to_string(::getpid())) {
        fs::remove_all(path_);
    }
    ~NewPrefix() {
        const std::string stop =
            "WINEPREFIX='" + path_.string() + "' wineserver -k >/dev/null 2>&1";
        [[maybe_unused]] const int stopped = std::system(stop.c_str());
        // Wine keeps a server folder per prefix, named by the prefix's device and inode, in a
        // folder of its own under /tmp.
        struct stat info {};
        if (::stat(path_.c_str(), &info) == 0) {
            char server[64];
            std::snprintf(server, sizeof server, "server-%llx-%llx",
                          static_cast<unsigned long long>(info.st_dev),
                          static_cast<unsigned long long>(info.st_ino));
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::directory_iterator("/tmp", ignored)) {
                const std::string name = entry.path().filename().string();
                if (!name.starts_with("wine-") && !name.starts_with(".wine-"))
                    continue;
                if (fs::remove_all(entry.path() / server, ignored) > 0 &&
                    fs::is_empty(entry.path(), ignored)) {
                    fs::remove(entry.path(), ignored);
                }
            }
        }
        fs::remove_all(path_);
    }
    NewPrefix(const NewPrefix&) = delete;
    NewPrefix& operator=(const NewPrefix&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST_F(WineLaunch, A32BitGameOnANewPrefixIsWatchedUntilWineEndsAndNamesWhatIsMissing) {
    if (std::string(QUORVEL_RECORDER32).empty())
        GTEST_SKIP() << "no i686 mingw-w64 compiler for a 32-bit program";
    const NewPrefix prefix;
    const ScopedVariable winePrefix("WINEPREFIX", prefix.path().c_str());
    test::GameDir dir("quorvel-new-prefix-");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    fs::copy_file(QUORVEL_RECORDER32, dir / "kingpin.exe");
    LiveProgram live;
    const auto before = std::chrono::steady_clock::now();
    live.launch();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    showStartFailures(live.program.app, live.pending, true);
    const auto took = std::chrono::steady_clock::now() - before;
    if (live.view.errors.empty() && !readRecord(dir / "start-record.txt").empty())
        GTEST_SKIP() << "this Wine runs 32-bit programs";
    // Making a prefix takes Wine about 10 s on a loaded machine, longer than the start window,
    // but a fast one can make it in under 5 s; the clock that leaves Wine's own time out is
    // tested on its own (WineStart.TimeWineSpendsPreparingDoesNotCountButTheLimitDoes), so the
    // time here is only recorded.
    RecordProperty(
        "start_watched_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    ASSERT_EQ(live.view.errors.size(), 1u) << dir.read("state/quorvel/wine.log");
    const std::string& shown = live.view.errors[0];
    EXPECT_EQ(shown.rfind("Cannot start kingpin.exe: it looks like wine32 is missing, you should "
                          "install it. ",
                          0),
              0u)
        << shown;
    EXPECT_TRUE(shown.ends_with("apt-get install wine32:i386\" (Wine's output is in " +
                                (dir / "state/quorvel/wine.log").string() + ")"))
        << shown;
}

}  // namespace
}  // namespace quorvel
