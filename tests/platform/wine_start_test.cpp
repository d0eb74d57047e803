// The Wine start's pieces: the environment Wine gets, where its log lives, what counts as its
// last message, and (with stand-in wine scripts) the watcher that reports a start that failed.

#include "platform/wine_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/detached_start.h"
#endif

#include "platform/current_dir.h"
#include "platform/shell.h"
#include "support/built_locales.h"
#include "support/game_dir.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

// One environment as NAME=value entries and the exact list wanted back. The vectors are compared
// whole, so order counts too: kept entries stay in the order given, and added ones come at the
// end.
struct EnvironmentCase {
    const char* name;
    Entries given;
    Entries wanted;
};

// The rows follow the order in which locale variables outrank each other: LC_ALL, then LC_CTYPE,
// then LANG. So LANG=C is left alone beside LC_CTYPE=C.UTF-8, while LC_CTYPE=POSIX is replaced
// although LANG names a UTF-8 locale. The replaced entry leaves its old place and the new one is
// appended.
TEST(WineEnvironment, GivesAUtf8CharacterTypeOnlyWhenTheLocaleHasNone) {
    const EnvironmentCase cases[] = {
        {"UTF-8 language", {"LANG=de_DE.UTF-8", "HOME=/h"}, {"LANG=de_DE.UTF-8", "HOME=/h"}},
        {"utf8 spelling", {"LC_ALL=en_US.utf8"}, {"LC_ALL=en_US.utf8"}},
        {"UTF-8 character type over C",
         {"LANG=C", "LC_CTYPE=C.UTF-8"},
         {"LANG=C", "LC_CTYPE=C.UTF-8"}},
        {"no locale at all", {"HOME=/h"}, {"HOME=/h", "LC_CTYPE=C.UTF-8"}},
        {"C language",
         {"LANG=C", "LC_MESSAGES=de_DE"},
         {"LANG=C", "LC_MESSAGES=de_DE", "LC_CTYPE=C.UTF-8"}},
        {"C character type",
         {"LC_CTYPE=POSIX", "LANG=fr_FR.UTF-8"},
         {"LANG=fr_FR.UTF-8", "LC_CTYPE=C.UTF-8"}},
        // LC_ALL would outrank LC_CTYPE: its locale moves to LANG, over every other category.
        {"LC_ALL=C",
         {"LANG=de_DE.UTF-8", "LC_ALL=C", "LC_TIME=en_GB", "WINEPREFIX=/p"},
         {"WINEPREFIX=/p", "LANG=C", "LC_CTYPE=C.UTF-8"}},
        {"empty LC_ALL counts as unset", {"LC_ALL=", "LANG=C.UTF-8"}, {"LC_ALL=", "LANG=C.UTF-8"}},
    };
    for (const EnvironmentCase& c : cases)
        EXPECT_EQ(wineEnvironment(c.given), c.wanted) << c.name;
}

// What a command line must change to start Wine as a Launch does.
TEST(WineEnvironment, ChangeIsWhatWineEnvironmentDropsAndSets) {
    // `unset` holds bare names and `set` holds NAME=value entries. A variable that gets a new
    // value stands in `set` alone: LC_CTYPE=POSIX gives an empty `unset`, and in the LC_ALL=C row
    // the old LANG is not listed as dropped.
    struct ChangeCase {
        const char* name;
        Entries given;
        Entries unset;
        Entries set;
    };
    const ChangeCase cases[] = {
        {"UTF-8 language", {"LANG=de_DE.UTF-8", "HOME=/h"}, {}, {}},
        {"no locale at all", {"HOME=/h"}, {}, {"LC_CTYPE=C.UTF-8"}},
        {"C character type", {"LC_CTYPE=POSIX", "LANG=fr_FR.UTF-8"}, {}, {"LC_CTYPE=C.UTF-8"}},
        {"LC_ALL=C",
         {"LANG=de_DE.UTF-8", "LC_ALL=C", "LC_TIME=en_GB", "WINEPREFIX=/p"},
         {"LC_ALL", "LC_TIME"},
         {"LANG=C", "LC_CTYPE=C.UTF-8"}},
    };
    for (const ChangeCase& c : cases) {
        const EnvironmentChange change = wineEnvironmentChange(c.given);
        EXPECT_EQ(change.unset, c.unset) << c.name;
        EXPECT_EQ(change.set, c.set) << c.name;
    }
}

// Both directories are passed in, so these checks need no environment variables. The state
// directory gets quorvel/wine.log appended directly; the home directory gets .local/state in
// between.
TEST(WineLogPath, StateHomeFirstThenTheHomeDirectory) {
    EXPECT_EQ(wineLogPath("/s", "/home/u"), "/s/quorvel/wine.log");
    EXPECT_EQ(wineLogPath("", "/home/u"), "/home/u/.local/state/quorvel/wine.log");
    // A relative value would put the log wherever the program happens to be: it is ignored.
    EXPECT_EQ(wineLogPath("state", "/home/u"), "/home/u/.local/state/quorvel/wine.log");
    EXPECT_EQ(wineLogPath("./s", "/home/u"), "/home/u/.local/state/quorvel/wine.log");
}

#ifndef _WIN32
// The first argument is the name of the file the process runs, the second the name the process
// goes by, and both must be the loader's. "dash" with "wine" fails on the first, "wine64" with
// "start.exe" on the second. "wine64-preloader" has 16 characters, one more than the kernel keeps,
// so its process name lacks the last "r"; "wine-preloader" has 14 and stays whole.
TEST(WineLoader, TheLoadersNamesAreWineStillPreparing) {
    struct Case {
        const char* exe;
        const char* name;
        bool loader;
    };
    const Case cases[] = {
        {"wine64", "wine64", true},
        {"wine", "wine", true},
        {"wine64-preloader", "wine64-preloade", true},  // the kernel's 15 bytes
        {"wine-preloader", "wine-preloader", true},
        {"wine64", "kingpin.exe", false},  // the Windows program has taken over
        {"wine64", "start.exe", false},
        {"dash", "wine", false},  // a script called wine (Debian's front end, a stand-in)
        {"wine64", "winecfg.exe", false},
        {"wine64", "wine64-preloaderX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesWineLoader(c.exe, c.name), c.loader) << c.exe << " " << c.name;
}

#endif

TEST(WindowsProgram, Only32BitX86ProgramsCountAs32Bit) {
    // A DOS header whose e_lfanew (at 0x3C) points at the PE signature and the machine field.
    auto program = [](char low, char high) {
        // The DOS header is 0x40 bytes long and the PE signature follows directly, so the offset
        // stored at 0x3C is 0x40 itself. It is a little-endian number whose higher bytes are the
        // zeros already there.
        std::string bytes(0x40, '\0');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        bytes[0x3C] = 0x40;
        // The signature's length is given because a plain C string would end at its first NUL. The
        // machine field is stored low byte first: 4c 01 reads as 0x014c (i386) and 64 86 as 0x8664
        // (x86-64).
        return bytes + std::string("PE\0\0", 4) + low + high + std::string(16, '\0');
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool is32Bit;
    };
    // The broken files fail in different places. "MZ but no program" has 17 bytes and ends before
    // offset 0x3C, so there is no header offset to read; the 0x60 bytes of "x" are long enough but
    // lack the MZ mark.
    const Case cases[] = {
        {"i386", program('\x4c', '\x01'), true},
        {"x86-64", program('\x64', '\x86'), false},
        {"MZ and nothing more", "MZ but no program", false},
        {"no MZ", std::string(0x60, 'x'), false},
        {"empty", "", false},
    };
    const test::GameDir dir("quorvel-pe-");
    for (const Case& c : cases) {
        dir.write("kingpin.exe", c.bytes);
        EXPECT_EQ(isWindows32BitProgram((dir / "kingpin.exe").string()), c.is32Bit) << c.name;
    }
    // A file that cannot be read gives false like any other that is not a 32-bit program, so a
    // caller needs no check of its own beforehand.
    EXPECT_FALSE(isWindows32BitProgram((dir / "missing.exe").string()));
}

// The text takes the best cause there is. For a 32-bit program the wine32 notice wins, even when
// other plain lines follow it; for others the last message counts. Without any words the exit code
// or the signal is named. The log's place is added only when a path is given.
TEST(WineFailureText, NamesTheCauseAndTheLog) {
    // The notice's four lines come out as one, joined by single blanks. Blanks inside a line stay
    // as they are, which is why the wanted text still has two after "first.".
    const std::string notice =
        "it looks like wine32 is missing, you should install it.\n"
        "multiarch needs to be enabled first.  as root, please\n"
        "execute \"dpkg --add-architecture i386 && apt-get update &&\n"
        "apt-get install wine32:i386\"\n";
    const std::string noticeText =
        "it looks like wine32 is missing, you should install it. multiarch needs to be enabled "
        "first.  as root, please execute \"dpkg --add-architecture i386 && apt-get update && "
        "apt-get install wine32:i386\"";
    // What Wine 8 wrote for a 32-bit game on a new prefix: its last plain line is about the
    // prefix, and the next try's is start.exe's.
    const std::string newPrefix =
        notice +
        "wine: created the configuration directory '/p'\n"
        "0048:err:ole:start_rpcss Failed to open RpcSs service\n"
        "wine: configuration in L\"/p\" has been updated.\n"
        "012c:err:module:load_wow64_ntdll failed to load L\"ntdll.dll\" error c0000135\n";
    const std::string shellExecute =
        notice + "Application could not be started.\r\nShellExecuteEx failed: File not found.\r\n";
    struct Case {
        const char* name;
        // A wait status, not a plain exit code: the code sits in the second byte, so 4 << 8 is
        // exit code 4, while a bare 9 means the process was ended by signal 9.
        int status;
        std::string output;
        bool program32Bit;
        std::string log;
        std::string text;
    };
    // The first row has status 0 and still gets the full text: this function words a failure and
    // does not decide whether there was one. In the last row the log's path goes in as UTF-8 and
    // comes out in Windows-1252, so C3 B6 becomes the single byte F6.
    const Case cases[] = {
        {"32-bit on a new prefix", 0, newPrefix, true, "/s/quorvel/wine.log",
         "Cannot start kingpin.exe: " + noticeText + " (Wine's output is in /s/quorvel/wine.log)"},
        {"32-bit, start.exe's words after", 1 << 8, shellExecute, true, "/s/wine.log",
         "Cannot start kingpin.exe: " + noticeText + " (Wine's output is in /s/wine.log)"},
        {"64-bit: the notice is no cause", 1 << 8, shellExecute, false, "/s/wine.log",
         "Cannot start kingpin.exe: Application could not be started. ShellExecuteEx failed: "
         "File not found. (Wine's output is in /s/wine.log)"},
        {"no log", 3 << 8, "the reason\n", false, "", "Cannot start kingpin.exe: the reason"},
        {"no words", 4 << 8, "", true, "", "Cannot start kingpin.exe: wine ended with exit code 4"},
        {"a signal", 9, "", false, "", "Cannot start kingpin.exe: wine was ended by signal 9"},
        {"a log path in UTF-8", 1 << 8, "x\n", false, "/home/j\xc3\xb6rg/wine.log",
         "Cannot start kingpin.exe: x (Wine's output is in /home/j\xf6rg/wine.log)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startFailureText("kingpin.exe", c.status, c.output, c.program32Bit, c.log),
                  c.text)
            << c.name;
    }
}

// One output is judged twice: `message` is what lastMessage picks from it, `loadFailure` what
// reportsLoadFailure says. The two are independent, so a plain message can be shown while a debug
// line behind it sets the flag.
struct MessageCase {
    const char* name;
    std::string output;
    std::string message;
    bool loadFailure;
};

// A run ends at a blank line or a debug line, and its lines are joined with single blanks. Debug
// lines after a run do not replace it; they supply the message only when there is no plain line,
// and then the last one is taken. The wine32 notice is a run of its own even without blank lines
// around it, so neither the words before it nor those after it are mixed in.
TEST(WineMessages, TheLastMessageIsTheLastRunOfPlainLines) {
    const std::string wine32Missing =
        "it looks like wine32 is missing, you should install it.\n"
        "multiarch needs to be enabled first.  as root, please\n"
        "execute \"dpkg --add-architecture i386 && apt-get update &&\n"
        "apt-get install wine32:i386\"\n";
    // The flag needs a real debug line of the err class on the module channel, like
    // "0110:err:module:...". The same words inside "note: err:module: is only text" do not count,
    // nor does an err line of the systray channel, nor an error code in a plain "wine:" line.
    const MessageCase cases[] = {
        {"nothing", "", "", false},
        {"blank lines only", "\n \r\n\t\n", "", false},
        {"one line", "wine: failed to open \"/g/kingpin.exe\": c0000135\n",
         "wine: failed to open \"/g/kingpin.exe\": c0000135", false},
        {"several lines make one message, CR LF too",
         "Application could not be started, or no application associated with the specified "
         "file.\r\nShellExecuteEx failed: File not found.\r\n\r\n",
         "Application could not be started, or no application associated with the specified "
         "file. ShellExecuteEx failed: File not found.",
         false},
        {"the last run after a blank line", "old words\n\nnew words\n", "new words", false},
        {"debug lines after the message",
         wine32Missing +
             "0110:err:module:load_wow64_ntdll failed to load L\"ntdll.dll\" error c0000135\n"
             "0110:err:virtual:virtual_setup_exception stack overflow\n",
         "it looks like wine32 is missing, you should install it. multiarch needs to be enabled "
         "first.  as root, please execute \"dpkg --add-architecture i386 && apt-get update && "
         "apt-get install wine32:i386\"",
         true},
        {"Debian's notice and then Wine's own message",
         wine32Missing +
             "Application could not be started.\nShellExecuteEx failed: File not found.\n",
         "Application could not be started. ShellExecuteEx failed: File not found.", false},
        {"a message and then Debian's notice", "first words\n" + wine32Missing,
         "it looks like wine32 is missing, you should install it. multiarch needs to be enabled "
         "first.  as root, please execute \"dpkg --add-architecture i386 && apt-get update && "
         "apt-get install wine32:i386\"",
         false},
        {"only debug lines", "0044:fixme:heap:x y\n0044:err:module:import_dll Library a.dll\n",
         "0044:err:module:import_dll Library a.dll", true},
        {"an err line of another channel", "0044:err:systray:initialize_systray no tray\n",
         "0044:err:systray:initialize_systray no tray", false},
        {"a colon in a plain line", "note: err:module: is only text\n",
         "note: err:module: is only text", false},
        {"no line end at the end", "a\n\nb", "b", false},
        {"trailing blanks dropped", "one \t\ntwo  \n", "one two", false},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(lastMessage(c.output), c.message) << c.name;
        EXPECT_EQ(reportsLoadFailure(c.output), c.loadFailure) << c.name;
    }
}

#ifndef _WIN32

// A Wine stand-in: a shell script that behaves as the case needs; a kingpin.exe it "starts".
class WineStart : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = fs::current_path();
        // The value is copied before setenv runs, since that may invalidate the pointer getenv
        // returned. A null pointer must not reach the std::string either, so an unset PATH is kept
        // as an empty text.
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        fs::create_directories(dir_ / "bin");
        ::setenv("PATH", (dir_ / "bin").string().append(":/usr/bin:/bin").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        ::unsetenv("WINE");
        // Two bytes are enough for a program that exists but has no PE header, so it does not
        // count as 32-bit and failure texts come from the last message.
        dir_.write("kingpin.exe", "MZ");
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("WINE");
    }

    fs::path script(const std::string& name, const std::string& body) const {
        const fs::path file = dir_ / "bin" / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }

    // One Launch's game start through the real shell.
    void start(PendingStarts& pending) const {
        // The shell object is gone after this statement. The start lives on in `pending`, so that
        // is what a test must keep and ask for the outcome.
        makeSystemShell(&pending)->open("kingpin.exe", "+game kraze +exec kraze.cfg",
                                        dir_.path().string());
    }

    // Reads the log below the state directory that SetUp chose, so it fits only tests that leave
    // XDG_STATE_HOME as it is.
    std::string log() const { return dir_.read("state/quorvel/wine.log"); }

    // Failure texts as the box shows them: each says where the log is.
    std::vector<std::string> logged(std::vector<std::string> texts) const {
        // The texts are the function's own copy and are changed in place. An empty text yields
        // just the log part, which TwoQuickFailedStartsEachReportTheirOwnOutput uses to find where
        // a message ends.
        for (std::string& text : texts)
            text += " (Wine's output is in " + (dir_ / "state/quorvel/wine.log").string() + ")";
        return texts;
    }

    fs::path original_;  // the current directory before the game directory was entered
    test::GameDir dir_;
    std::string oldPath_;
};

// `failures` holds the texts without the part about the log, which the test adds through logged().
// An empty list means that nothing may be reported.
struct OutcomeCase {
    const char* name;
    const char* wineScript;
    std::vector<std::string> failures;
};

// With a window of 700 ms, "sleep 2" is still running when the watch ends, so its exit code 5 goes
// unreported. Exit code 0 is normally no failure, but an err:module line in the output makes it
// one, because Wine can end with 0 although the program was never loaded.
TEST_F(WineStart, AnEndWithinTheWindowIsReportedWithWinesLastMessage) {
    const OutcomeCase cases[] = {
        {"failure with a message",
         "echo 'starting'\necho\necho 'the reason' >&2\nexit 3\n",
         {"Cannot start kingpin.exe: the reason"}},
        {"failure without a word",
         "exit 4\n",
         {"Cannot start kingpin.exe: wine ended with exit code 4"}},
        {"killed", "kill -9 $$\n", {"Cannot start kingpin.exe: wine was ended by signal 9"}},
        {"loader error with exit code 0",
         "echo '0110:err:module:load_wow64_ntdll failed to load ntdll.dll' >&2\nexit 0\n",
         {"Cannot start kingpin.exe: 0110:err:module:load_wow64_ntdll failed to load ntdll.dll"}},
        {"a game that ends well at once", "echo 'bye'\nexit 0\n", {}},
        {"still running after the window", "sleep 2\nexit 5\n", {}},
    };
    for (const OutcomeCase& c : cases) {
        script("wine", c.wineScript);
        PendingStarts pending(std::chrono::milliseconds(700));
        start(pending);
        EXPECT_TRUE(pending.pending()) << c.name;
        EXPECT_EQ(pending.waitForFailures(), logged(c.failures)) << c.name;
        EXPECT_FALSE(pending.pending()) << c.name;
    }
}

// The script fails after one second, so an empty takeFailures and a start well below that (the
// bound is 500 ms) show that neither call waits for Wine. The default window must be longer than
// that second, or the last check would find no report.
TEST_F(WineStart, TheLaunchReturnsAtOnceAndTheFailureComesLater) {
    script("wine", "sleep 1\necho 'too late to start' >&2\nexit 1\n");
    PendingStarts pending;
    const auto before = std::chrono::steady_clock::now();
    start(pending);
    EXPECT_TRUE(pending.takeFailures().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_TRUE(pending.pending());
    EXPECT_EQ(pending.waitForFailures(), logged({"Cannot start kingpin.exe: too late to start"}));
}

// The script prints its arguments, which shows what Wine is given: the program's full path, then
// the parameters. Both streams reach the same log, with "err line" directly behind the "out" line
// as they were written.
TEST_F(WineStart, OutputGoesToTheLogWithOneHeaderPerStart) {
    script("wine", "echo \"out $*\"\necho 'err line' >&2\nexit 2\n");
    PendingStarts pending(std::chrono::milliseconds(700));
    start(pending);
    start(pending);
    EXPECT_EQ(pending.waitForFailures().size(), 2u);
    const std::string text = log();
    const std::string header = "kingpin.exe in " + dir_.path().string() + "\n";
    EXPECT_EQ(text.rfind("== ", 0), 0u) << text;
    const std::size_t first = text.find(header);
    // The search must have succeeded before the next one starts at first + 1: npos + 1 wraps to 0,
    // and the second search would then begin at the start of the text again.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(header, first + 1), std::string::npos) << text;
    EXPECT_NE(text.find("out " + (dir_ / "kingpin.exe").string() +
                        " +game kraze +exec kraze.cfg\nerr line\n"),
              std::string::npos)
        << text;
}

TEST_F(WineStart, TheWineVariableComesBeforePathAndThePrefixPassesThrough) {
    script("wine", "echo 'the wine on PATH' >&2\nexit 1\n");
    // This directory is not on PATH, so the script can be reached only through the WINE variable,
    // and its "chosen:" line proves that the variable won over the "wine" in bin/.
    const fs::path chosen = dir_ / "other" / "my-wine";
    fs::create_directories(chosen.parent_path());
    std::ofstream(chosen) << "#!/bin/sh\necho \"chosen: $WINEPREFIX $LC_CTYPE $LC_ALL\" >&2\n"
                             "exit 1\n";
    fs::permissions(chosen, fs::perms::owner_all);
    ::setenv("WINE", chosen.c_str(), 1);
    ::setenv("WINEPREFIX", "/prefix/of/the/user", 1);
    const char* oldAll = std::getenv("LC_ALL");
    // Kept as a copy because the setenv below may invalidate the pointer. `oldAll` is afterwards
    // used only to tell an unset variable from a set one.
    const std::string keptAll = oldAll != nullptr ? oldAll : "";
    ::setenv("LC_ALL", "C", 1);
    PendingStarts pending(std::chrono::milliseconds(2000));
    start(pending);
    std::vector<std::string> failures = pending.waitForFailures();
    // A name is looked up on PATH.
    script("named-wine", "echo 'by name' >&2\nexit 1\n");
    ::setenv("WINE", "named-wine", 1);
    start(pending);
    for (std::string& failure : pending.waitForFailures())
        failures.push_back(std::move(failure));
    if (oldAll != nullptr)
        ::setenv("LC_ALL", keptAll.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ::unsetenv("WINEPREFIX");
    // The script also prints LC_ALL, yet nothing follows C.UTF-8: the C locale in LC_ALL was
    // dropped and replaced by a UTF-8 LC_CTYPE, and the blank left at the line's end is trimmed
    // from the message.
    EXPECT_EQ(failures, logged({"Cannot start kingpin.exe: chosen: /prefix/of/the/user C.UTF-8",
                                "Cannot start kingpin.exe: by name"}));
}

TEST_F(WineStart, TwoQuickFailedStartsEachReportTheirOwnOutput) {
    // Both write while the other does; each box must hold its own start's lines only.
    script("wine", "echo \"A$$\"\nsleep 0.4\necho \"B$$\" >&2\nexit 1\n");
    // Each script runs for about 0.4 s and the starts do not wait for Wine, so the two overlap.
    // The window of 3 s leaves ample room for both to end inside it.
    PendingStarts pending(std::chrono::milliseconds(3000));
    start(pending);
    start(pending);
    const std::vector<std::string> failures = pending.waitForFailures();
    ASSERT_EQ(failures.size(), 2u);
    const std::string prefix = "Cannot start kingpin.exe: A";
    const std::string suffix = logged({""})[0];
    std::vector<std::string> pids;
    for (const std::string& failure : failures) {
        ASSERT_EQ(failure.rfind(prefix, 0), 0u) << failure;
        ASSERT_TRUE(failure.ends_with(suffix)) << failure;
        // The prefix includes the "A", so for process 123 the words left are "123 B123". Putting
        // "B" before the first part must give exactly the second; a line from the other start
        // would add text and break the match.
        const std::string words =
            failure.substr(prefix.size(), failure.size() - prefix.size() - suffix.size());
        const std::size_t blank = words.find(' ');
        ASSERT_NE(blank, std::string::npos) << failure;
        EXPECT_EQ("B" + words.substr(0, blank), words.substr(blank + 1)) << failure;
        pids.push_back(words.substr(0, blank));
    }
    EXPECT_NE(pids[0], pids[1]);
    // The log still has everything.
    for (const std::string& pid : pids) {
        EXPECT_NE(log().find("A" + pid + "\n"), std::string::npos) << log();
        EXPECT_NE(log().find("B" + pid + "\n"), std::string::npos) << log();
    }
}

TEST_F(WineStart, TheGameOutlivesTheWatchAndItsOutputStillReachesTheLog) {
    // The program closes (its pending starts go) and Wine's first process ends at once, while a
    // process it started (the game, the wineserver) writes on.
    script("wine",
           "(sleep 0.5; echo 'late words'; echo 'more' >&2; touch \"$PWD/still-ran\") &\nexit 1\n");
    {
        // The inner block ends right after the start, which destroys the pending starts while the
        // background process is still in its half second of sleep.
        PendingStarts pending(std::chrono::milliseconds(3000));
        start(pending);
    }
    // The marker file is created after both lines are written, so waiting for it replaces a guess
    // at how long the script takes. The limit keeps a lost process from hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!dir_.exists("still-ran") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(dir_.exists("still-ran"));
    // The marker tells that the lines were written, not that they are in the log yet, so they get
    // a moment to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(log().find("late words\nmore\n"), std::string::npos) << log();
}

TEST_F(WineStart, AReportIsTakenWithoutWaitingForOutputThatGoesOn) {
    // Wine's first process ends while another keeps writing: the view's look at its pending
    // starts must not wait while the watcher collects Wine's last words. The writer's first line
    // is out before the end, so the report has it however late the writer runs on. The test
    // waits for the writer's end, which would otherwise put its marker back into the game
    // directory as that is removed.
    script("wine",
           "echo 'the reason'\n"
           "(trap '' PIPE; echo more; : >\"$PWD/writing\"\n"
           " for i in $(seq 100); do sleep 0.02; echo more; done; : >\"$PWD/written\") &\n"
           "while [ ! -e \"$PWD/writing\" ]; do sleep 0.01; done\n"
           "exit 1\n");
    PendingStarts pending(std::chrono::milliseconds(3000));
    start(pending);
    std::vector<std::string> failures;
    // Keeps the longest single takeFailures call, without the pauses between calls. The writer
    // goes on for at least 100 × 0.02 = 2 s, so a call that waited for its end would be far above
    // the 200 ms allowed below.
    auto longest = std::chrono::steady_clock::duration::zero();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (failures.empty() && std::chrono::steady_clock::now() < limit) {
        const auto before = std::chrono::steady_clock::now();
        failures = pending.takeFailures();
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto writerLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!dir_.exists("written") && std::chrono::steady_clock::now() < writerLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(dir_.exists("written"));
    ASSERT_EQ(failures.size(), 1u);
    // Only the beginning is compared, because how many further "more" lines the report has
    // collected depends on timing.
    EXPECT_EQ(failures[0].rfind("Cannot start kingpin.exe: the reason more", 0), 0u) << failures[0];
    EXPECT_LT(longest, std::chrono::milliseconds(200));
}

TEST_F(WineStart, TimeWineSpendsPreparingDoesNotCountButTheLimitDoes) {
    // A stand-in that looks like Wine's loader to the system (a shell under the name wine64,
    // running kingpin.exe as its script) while it "makes the prefix".
    const fs::path loader = dir_ / "bin" / "wine64";
    // The copied shell gets kingpin.exe as its first argument and runs it as a script. So both the
    // program file and the process are named wine64 while the script "prepares", and kingpin.exe
    // needs no "#!" line.
    fs::copy_file("/bin/sh", loader);
    ::setenv("WINE", loader.c_str(), 1);
    struct Case {
        const char* name;
        const char* kingpin;
        // The longest time a start is watched in all, preparation included; the window of 700 ms
        // runs only while something other than the loader has the process.
        std::chrono::milliseconds limit;
        std::vector<std::string> failures;
    };
    // All three scripts take 1.5 s, about twice the window. The first is still reported, as its
    // time passes under the loader's name; in the second, exec puts another program into the
    // process and the window runs out; in the third, the limit of 700 ms ends the watch during
    // preparation.
    const Case cases[] = {
        {"fails after a long preparation", "sleep 1.5\necho 'wine32 is missing'\nexit 1\n",
         std::chrono::milliseconds(20000), logged({"Cannot start kingpin.exe: wine32 is missing"})},
        // Once another program has the process, its time counts: a late end is no failed start.
        {"the program runs, then ends late",
         "exec sh -c 'sleep 1.5; exit 1'\n",
         std::chrono::milliseconds(20000),
         {}},
        {"preparing past the limit", "sleep 1.5\nexit 1\n", std::chrono::milliseconds(700), {}},
    };
    for (const Case& c : cases) {
        dir_.write("kingpin.exe", c.kingpin);
        PendingStarts pending(std::chrono::milliseconds(700), c.limit);
        start(pending);
        EXPECT_EQ(pending.waitForFailures(), c.failures) << c.name;
    }
}

// HOME is pointed into the sandbox, because the fallback for a relative state directory writes
// below it. The wanted text is spelled out here since logged() names the usual log path.
TEST_F(WineStart, ARelativeStateHomeLeavesTheGameDirectoryAlone) {
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::setenv("XDG_STATE_HOME", "state", 1);
    script("wine", "echo 'the reason' >&2\nexit 1\n");
    PendingStarts pending(std::chrono::milliseconds(2000));
    start(pending);
    const std::vector<std::string> failures = pending.waitForFailures();
    ::setenv("HOME", keptHome.c_str(), 1);
    const fs::path log = dir_ / "home/.local/state/quorvel/wine.log";
    EXPECT_EQ(failures, std::vector<std::string>{"Cannot start kingpin.exe: the reason (Wine's "
                                                 "output is in " +
                                                 log.string() + ")"});
    EXPECT_TRUE(fs::exists(log));
    // The game directory is where a relative "state" would have been created.
    EXPECT_FALSE(dir_.exists("state"));
}

TEST_F(WineStart, ALogThatIsNoRegularFileIsNotUsedAndTheStartGoesOn) {
    fs::create_directories(dir_ / "state/quorvel");
    const fs::path fifo = dir_ / "state/quorvel/wine.log";
    // Opening a FIFO for writing normally blocks until somebody reads from it, so a start that
    // treated it like a file would hang here. That is what the one-second bound on the start
    // checks, in the round without a reader.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    script("wine", "echo 'the reason' >&2\nexit 1\n");
    for (const bool withReader : {false, true}) {
        // With a reader the FIFO opens, but is still no log.
        const int reader = withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        PendingStarts pending(std::chrono::milliseconds(2000));
        const auto before = std::chrono::steady_clock::now();
        start(pending);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        EXPECT_EQ(pending.waitForFailures(),
                  std::vector<std::string>{"Cannot start kingpin.exe: the reason"})
            << withReader;
        if (reader >= 0) {
            char byte = 0;
            // Either result is fine: 0 means that no writer has the FIFO open, -1 that nothing is
            // there to read. A positive count would mean that Wine's output or a header had gone
            // into it.
            EXPECT_LE(::read(reader, &byte, 1), 0);
            ::close(reader);
        }
    }
}

TEST_F(WineStart, ARelativeWineIsFoundFromWhereTheProgramWasStarted) {
    // Started from launcher/, then in the game directory, as the program is at a Launch.
    fs::create_directories(dir_ / "launcher");
    std::ofstream(dir_ / "launcher" / "wine-stub") << "#!/bin/sh\necho 'the stub' >&2\nexit 1\n";
    fs::permissions(dir_ / "launcher" / "wine-stub", fs::perms::owner_all);
    fs::current_path(dir_ / "launcher");
    // The start directory is recorded while the process is in launcher/, before it moves to the
    // game directory. "./wine-stub" exists only in launcher/, so finding it proves that the
    // recorded directory is used and not the current one.
    recordStartDirectory();
    fs::current_path(dir_.path());
    ::setenv("WINE", "./wine-stub", 1);
    PendingStarts pending(std::chrono::milliseconds(2000));
    start(pending);
    const std::vector<std::string> failures = pending.waitForFailures();
    // The record belongs to the whole process and outlasts this test, so it is made again here
    // rather than left pointing into launcher/. This comes before the check and so happens
    // whatever its result.
    fs::current_path(original_);
    recordStartDirectory();
    fs::current_path(dir_.path());
    EXPECT_EQ(failures, logged({"Cannot start kingpin.exe: the stub"}));
}

TEST_F(WineStart, NoWineIsAnErrorAtOnce) {
    PendingStarts pending;
    const std::unique_ptr<Shell> shell = makeSystemShell(&pending);
    // Returns the text of the error that open itself raises. These failures are known at the call,
    // so they do not pass through the pending starts, which must still be empty at the end.
    auto launch = [&] {
        return test::errorTextOf(
            [&] { shell->open("kingpin.exe", "+game kraze", dir_.path().string()); });
    };
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    // PATH has been narrowed to the empty bin/ directory, so a Wine installed on the machine
    // cannot be found. With WINE set, the texts below name its value instead of PATH.
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: wine was not found on PATH");
    ::setenv("WINE", "/nowhere/wine", 1);
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: the WINE program /nowhere/wine was not found");
    ::setenv("WINE", "no-such-wine", 1);
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: the WINE program no-such-wine was not found");
    ::setenv("WINE", (dir_ / "bin").c_str(), 1);
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: the WINE program " + (dir_ / "bin").string() +
                            " is a directory");
    dir_.write("plain-file", "#!/bin/sh\n");
    ::setenv("WINE", (dir_ / "plain-file").c_str(), 1);
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: the WINE program " +
                            (dir_ / "plain-file").string() + " is not executable");
    // Found but not startable: the system's reason.
    const fs::path broken = script("broken-wine", "");
    std::ofstream(broken) << "#!/nonexistent/interpreter\n";
    ::setenv("WINE", broken.c_str(), 1);
    EXPECT_EQ(launch(), "Cannot start kingpin.exe: No such file or directory");
    EXPECT_FALSE(pending.pending());
}

TEST_F(WineStart, TheSystemsReasonComesInTheLocalesWords) {
    const std::string locales = test::builtLocales({"fr_FR.UTF-8"});
    // Without the built locale there are no French words to compare with, so the test is skipped
    // rather than failed.
    if (locales.empty())
        GTEST_SKIP() << "localedef or the locale sources (package locales) are missing";
    // A program whose interpreter is a directory: the system refuses to start it (EACCES),
    // even for root.
    const fs::path refused = script("refused-wine", "");
    std::ofstream(refused) << "#!" << dir_.path().string() << "\n";
    ::setenv("WINE", refused.c_str(), 1);
    ::setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr);
    PendingStarts pending;
    const std::string shown = test::errorTextOf([&] { start(pending); });
    // The locale is a setting of the whole process, so it goes back to "C" before the check,
    // whatever text came out.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    // The system's words arrive in UTF-8 and are shown in Windows-1252, so "é" is the single byte
    // E9. The literal is split after it because a hex escape takes every hex digit that follows,
    // and the next letter is an "e".
    EXPECT_EQ(shown,
              "Cannot start kingpin.exe: Permission non accord\xe9"
              "e");
}

TEST_F(WineStart, AnUnwritableLogStillStartsTheGame) {
    // The state directory is a file: no log, but Wine's words still reach the box.
    dir_.write("state", "not a directory");
    script("wine", "echo 'lost words' >&2\nexit 6\n");
    PendingStarts pending(std::chrono::milliseconds(700));
    start(pending);
    // The text has no part about the log, since none could be opened; the message is collected
    // from Wine's output independently of the log.
    EXPECT_EQ(pending.waitForFailures(),
              std::vector<std::string>{"Cannot start kingpin.exe: lost words"});
}

#endif

}  // namespace
}  // namespace quorvel
