// The system shell: command-line splitting by the Windows rules, and real detached starts of
// stand-in programs (scripts named wine and xdg-open on a temporary PATH) that record what
// they were given.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_error.h"
#include "platform/current_dir.h"
#ifndef _WIN32
#include "platform/own_variables.h"
#endif
#include "platform/shell.h"
#include "support/game_dir.h"
#include "support/sandbox.h"
#include "support/scoped_variable.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
    std::string line;
    std::vector<std::string> arguments;
};

class SplitWindowsCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWindowsCommandLine, FollowsCommandLineToArgvW) {
    EXPECT_EQ(splitWindowsCommandLine(GetParam().line), GetParam().arguments)
        << "[" << GetParam().line << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitWindowsCommandLine,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   \t ", {}},
        SplitCase{"+game kraze +exec kraze.cfg", {"+game", "kraze", "+exec", "kraze.cfg"}},
        SplitCase{"  a \t b  ", {"a", "b"}}, SplitCase{"\"a b\" c", {"a b", "c"}},
        SplitCase{"a\"b c\"d", {"ab cd"}}, SplitCase{"\"\"", {""}},
        SplitCase{"\"\" \"\"", {"", ""}}, SplitCase{"a \"\"", {"a", ""}},
        SplitCase{"a\\b c\\\\d", {"a\\b", "c\\\\d"}},              // backslashes alone are literal
        SplitCase{"a\\\\\"b c\"", {"a\\b c"}},                     // 2n backslashes + quote
        SplitCase{"a\\\\\\\\\"b\"", {"a\\\\b"}},                   // 4 -> 2, quote opens
        SplitCase{"a\\\"b c", {"a\"b", "c"}},                      // 2n+1 backslashes + quote
        SplitCase{"a\\\\\\\"b", {"a\\\"b"}},                       // 3 -> 1 and a literal quote
        SplitCase{"\"a\"\"b\"", {"a\"b"}},                         // "" inside quotes: a quote
        SplitCase{"\"a\"\"b c\"", {"a\"b", "c"}},                  // ... and the quotes end there
        SplitCase{"\"\"\"", {"\""}}, SplitCase{"\"a b", {"a b"}},  // unclosed quote runs to the end
        SplitCase{"dir\\ \"c:\\path with\\\\\"", {"dir\\", "c:\\path with\\"}}));

#ifndef _WIN32
// The POSIX start: detached children, wine and xdg-open looked up on PATH.

// Stand-ins on a private PATH. Each run appends the working directory, the session id and the
// arguments (one per line) as one record to the file named by QUORVEL_STANDIN_RECORD.
class SystemShell : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        bin_ = dir_ / "bin";
        fs::create_directories(bin_);
        record_ = dir_ / "record.txt";
        ::setenv("QUORVEL_STANDIN_RECORD", record_.c_str(), 1);
        setPath(bin_.string() + ":/usr/bin:/bin");
        // Wine's log goes below the state directory: never the user's own in a test.
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("QUORVEL_STANDIN_RECORD");
        ::unsetenv("XDG_STATE_HOME");
    }

    static void setPath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

    void installStandIn(const std::string& name) const {
        std::ofstream script(bin_ / name);
        script << "#!/bin/sh\n"
                  "{\n"
                  "  pwd -P\n"
                  "  cut -d' ' -f6 /proc/$$/stat\n"
                  "  for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                  "  echo END\n"
                  "} > \"$QUORVEL_STANDIN_RECORD.$$\"\n"
                  // The scratch file goes before the record appears: once the test has seen
                  // the record it removes the folder, and a late rm would race with that.
                  "record=$(cat \"$QUORVEL_STANDIN_RECORD.$$\")\n"
                  "rm -f \"$QUORVEL_STANDIN_RECORD.$$\"\n"
                  "printf '%s\\n' \"$record\" >> \"$QUORVEL_STANDIN_RECORD\"\n";
        script.close();
        fs::permissions(bin_ / name, fs::perms::owner_all);
    }

    struct Record {
        std::string directory;
        std::string session;
        std::vector<std::string> arguments;
    };

    // Waits for `count` complete records: the stand-in runs detached, so nothing else tells
    // when it is done. The limit only stops a broken start from hanging the test.
    std::vector<Record> records(std::size_t count) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            std::vector<Record> found = parse();
            if (found.size() >= count || std::chrono::steady_clock::now() > limit)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<Record> parse() const {
        std::ifstream in(record_);
        std::vector<Record> found;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line != "END") {
                lines.push_back(line);
                continue;
            }
            if (lines.size() >= 2) {
                found.push_back({lines[0], lines[1], {lines.begin() + 2, lines.end()}});
            }
            lines.clear();
        }
        return found;
    }

    test::GameDir dir_;
    fs::path bin_;
    fs::path record_;
    std::string oldPath_;
};

TEST_F(SystemShell, ExeRunsThroughWineInTheGameDirectoryDetached) {
    installStandIn("wine");
    dir_.write("kingpin.exe", "MZ");
    const std::string gameDir = dir_.path().string();
    makeSystemShell()->open("kingpin.exe", "+game kraze +exec kraze.cfg", gameDir);
    // A Windows-style trailing separator names the same directory.
    dir_.write("Setup.EXE", "MZ");
    makeSystemShell()->open("Setup.EXE", "+game \"my bots\"", gameDir + "\\");
    const std::vector<Record> seen = records(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const Record& record : seen) {
        EXPECT_EQ(record.directory, gameDir);
        EXPECT_NE(record.session, std::to_string(::getsid(0))) << "not in a session of its own";
    }
    // The two starts race; tell them apart by their arguments.
    const std::vector<std::string> first = {gameDir + "/kingpin.exe", "+game", "kraze", "+exec",
                                            "kraze.cfg"};
    const std::vector<std::string> second = {gameDir + "/Setup.EXE", "+game", "my bots"};
    EXPECT_TRUE((seen[0].arguments == first && seen[1].arguments == second) ||
                (seen[0].arguments == second && seen[1].arguments == first))
        << seen[0].arguments.size() << " / " << seen[1].arguments.size();
}

TEST_F(SystemShell, LinksGoToXdgOpenAsTheirOneArgument) {
    installStandIn("xdg-open");
    const std::vector<std::string> links = {"mailto:me@example.org", "http://example.org/",
                                            "HTTPS://example.org/a b"};
    for (const std::string& link : links) {
        ::unlink(record_.c_str());
        makeSystemShell()->open(link, "", "");
        const std::vector<Record> seen = records(1);
        ASSERT_EQ(seen.size(), 1u) << link;
        EXPECT_EQ(seen[0].arguments, std::vector<std::string>{link});
    }
}

TEST_F(SystemShell, OtherFilesRunDirectly) {
    dir_.write("tool.sh",
               "#!/bin/sh\n"
               "{ pwd -P; echo 0; printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' "
               "\"$a\"; done; echo END; } "
               ">> \"$QUORVEL_STANDIN_RECORD\"\n");
    fs::permissions(dir_ / "tool.sh", fs::perms::owner_all);
    dir_.write("garbage.bin", std::string("\x7f\x01\x02 not a program"));
    fs::permissions(dir_ / "garbage.bin", fs::perms::owner_all);
    makeSystemShell()->open("tool.sh", "x \"y z\"", dir_.path().string());
    const std::vector<Record> seen = records(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].arguments,
              (std::vector<std::string>{(dir_ / "tool.sh").string(), "x", "y z"}));
    // The exec failure comes back from the child through the status pipe.
    EXPECT_EQ(test::errorTextOf([&] { makeSystemShell()->open("garbage.bin", "", dir_.path()); }),
              "Cannot start garbage.bin: Exec format error");
}

// A file that is not executable is a document: the desktop opens it, given by its full path,
// whatever the parameters; a missing one is reported before any opener is looked for.
TEST_F(SystemShell, DocumentsGoToXdgOpenByTheirFullPath) {
    installStandIn("xdg-open");
    dir_.write("kraze/kraze.cfg", "// script\r\n");
    dir_.write("readme.txt", "not a program");
    for (const std::string file : {"kraze\\kraze.cfg", "readme.txt"}) {
        ::unlink(record_.c_str());
        makeSystemShell()->open(file, "ignored words", dir_.path().string() + "/");
        const std::vector<Record> seen = records(1);
        ASSERT_EQ(seen.size(), 1u) << file;
        EXPECT_EQ(seen[0].directory, dir_.path().string());
        const std::string native = file == "readme.txt" ? file : "kraze/kraze.cfg";
        EXPECT_EQ(seen[0].arguments, std::vector<std::string>{(dir_ / native).string()});
    }
    EXPECT_EQ(test::errorTextOf(
                  [&] { makeSystemShell()->open("cnbot\\cnbot.cfg", "", dir_.path().string()); }),
              "Cannot start cnbot\\cnbot.cfg: file not found");
    setPath(dir_.path().string() + "/nowhere");
    EXPECT_EQ(
        test::errorTextOf([&] { makeSystemShell()->open("readme.txt", "", dir_.path().string()); }),
        "Cannot start readme.txt: xdg-open was not found on PATH");
}

// What this process tells its toolkit reaches none of the programs it starts, by any of the
// three ways a start goes (Wine's own environment, the desktop's opener, a program run
// directly), while the rest of the environment does.
TEST_F(SystemShell, VariablesForThisProcessOnlyReachNoStartedProgram) {
    const std::string recordEnvironment =
        "#!/bin/sh\n"
        "printf '%s\\n' \"$(pwd -P)\" 0 \"${QUORVEL_OWN_ONLY-unset}\" "
        "\"${QUORVEL_HANDED_ON-unset}\" END >> \"$QUORVEL_STANDIN_RECORD\"\n";
    for (const std::string name : {"wine", "xdg-open"}) {
        std::ofstream(bin_ / name) << recordEnvironment;
        fs::permissions(bin_ / name, fs::perms::owner_all);
    }
    dir_.write("tool.sh", recordEnvironment);
    fs::permissions(dir_ / "tool.sh", fs::perms::owner_all);
    dir_.write("kingpin.exe", "MZ");
    setForThisProcessOnly("QUORVEL_OWN_ONLY", "1");
    const test::ScopedVariable handedOn("QUORVEL_HANDED_ON", "yes");
    EXPECT_STREQ(std::getenv("QUORVEL_OWN_ONLY"), "1");
    for (const std::string file : {"kingpin.exe", "mailto:me@example.org", "tool.sh"}) {
        ::unlink(record_.c_str());
        makeSystemShell()->open(file, "", dir_.path().string());
        const std::vector<Record> seen = records(1);
        ASSERT_EQ(seen.size(), 1u) << file;
        EXPECT_EQ(seen[0].arguments, (std::vector<std::string>{"unset", "yes"})) << file;
    }
    ::unsetenv("QUORVEL_OWN_ONLY");
}

// A document goes to the desktop's opener by its full path, even with an execute bit (every
// file has one on a FAT or NTFS mount): it is never run. Its errors name it as this system
// spells it.
TEST_F(SystemShell, OpenDocumentNeverRunsTheFile) {
    installStandIn("xdg-open");
    dir_.write("kraze/kraze.cfg", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(dir_ / "kraze/kraze.cfg", fs::perms::owner_all);
    makeSystemShell()->openDocument("kraze\\kraze.cfg", dir_.path().string() + "/");
    const std::vector<Record> seen = records(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].directory, dir_.path().string());
    EXPECT_EQ(seen[0].arguments, std::vector<std::string>{(dir_ / "kraze/kraze.cfg").string()});
    EXPECT_FALSE(dir_.exists("kraze/ran"));
    EXPECT_EQ(test::errorTextOf([&] {
                  makeSystemShell()->openDocument("cnbot\\cnbot.cfg", dir_.path().string());
              }),
              "Cannot open cnbot/cnbot.cfg: No such file or directory");
}

// The plan is what open really starts: the stand-in wine sees the plan's arguments in the
// plan's directory.
TEST_F(SystemShell, PlanIsWhatOpenStarts) {
    installStandIn("wine");
    dir_.write("kingpin.exe", "MZ");
    const std::string parameters = "+game \"my bots\" +exec kraze.cfg";
    const ProgramStart plan =
        planProgramStart("kingpin.exe", parameters, dir_.path().string() + "/");
    EXPECT_EQ(plan.program, (bin_ / "wine").string());
    EXPECT_EQ(plan.directory, dir_.path().string());
    makeSystemShell()->open("kingpin.exe", parameters, dir_.path().string() + "/");
    const std::vector<Record> seen = records(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].directory, plan.directory);
    EXPECT_EQ(seen[0].arguments, plan.arguments);
    EXPECT_EQ(plan.arguments, (std::vector<std::string>{(dir_ / "kingpin.exe").string(), "+game",
                                                        "my bots", "+exec", "kraze.cfg"}));
    setPath(dir_.path().string() + "/nowhere");
    EXPECT_EQ(test::errorTextOf([&] { planProgramStart("kingpin.exe", "", dir_.path()); }),
              "Cannot start kingpin.exe: wine was not found on PATH");
}

TEST_F(SystemShell, FailuresNameTheFileAndTheReason) {
    installStandIn("wine");
    auto start = [&](const std::string& file) {
        return test::errorTextOf(
            [&] { makeSystemShell()->open(file, "+game kraze", dir_.path().string()); });
    };
    EXPECT_EQ(start("kingpin.exe"), "Cannot start kingpin.exe: file not found");
    dir_.write("kingpin.exe", "MZ");
    setPath(dir_.path().string() + "/nowhere");
    EXPECT_EQ(start("kingpin.exe"), "Cannot start kingpin.exe: wine was not found on PATH");
    EXPECT_EQ(test::errorTextOf([] { makeSystemShell()->open("mailto:me@example.org", "", ""); }),
              "Cannot start mailto:me@example.org: xdg-open was not found on PATH");
    EXPECT_TRUE(parse().empty());
}

// A game file the system cannot even look at is a game that cannot start, with the reason.
TEST_F(SystemShell, SymbolicLinkLoopIsAGameThatCannotStart) {
    installStandIn("wine");
    fs::create_symlink("kingpin.exe", dir_ / "loop.exe");
    fs::create_symlink("loop.exe", dir_ / "kingpin.exe");
    EXPECT_EQ(test::errorTextOf(
                  [&] { makeSystemShell()->open("kingpin.exe", "", dir_.path().string()); }),
              "Cannot start kingpin.exe: Too many levels of symbolic links");
    EXPECT_TRUE(parse().empty());
}

// The game directory and the arguments are the program's Windows-1252 texts; the started
// program gets the directory's real name and UTF-8 arguments. A directory the system named
// without a Windows-1252 form is found again by the text it came back as.
TEST_F(SystemShell, NonAsciiDirectoriesAndArgumentsReachTheGameAsUtf8) {
    installStandIn("wine");
    const fs::path jurgen = dir_ / "j\xC3\xBCrgen";
    const fs::path cyrillic = dir_ / "\xD0\x9A\xD0\xB8\xD0\xBD";
    for (const fs::path& game : {jurgen, cyrillic}) {
        fs::create_directories(game);
        std::ofstream(game / "kingpin.exe") << "MZ";
    }
    makeSystemShell()->open("kingpin.exe", "+game b\xF6tz +exec \"m\x80.cfg\"",
                            dir_.path().string() + "/j\xFCrgen\\");
    ASSERT_EQ(records(1).size(), 1u);
    fs::current_path(cyrillic);
    const std::string shown = currentDirectory();
    EXPECT_EQ(shown, dir_.path().string() + "/???");
    fs::current_path(dir_.path());
    makeSystemShell()->open("kingpin.exe", "", shown + "/");
    const std::vector<Record> seen = records(2);
    ASSERT_EQ(seen.size(), 2u);
    // The two starts race; tell them apart by their directories.
    const bool inOrder = seen[0].directory == jurgen.string();
    const Record& first = seen[inOrder ? 0 : 1];
    const Record& second = seen[inOrder ? 1 : 0];
    EXPECT_EQ(first.directory, jurgen.string());
    EXPECT_EQ(first.arguments,
              (std::vector<std::string>{(jurgen / "kingpin.exe").string(), "+game", "b\xC3\xB6tz",
                                        "+exec", "m\xE2\x82\xAC.cfg"}));
    EXPECT_EQ(second.directory, cyrillic.string());
    EXPECT_EQ(second.arguments, std::vector<std::string>{(cyrillic / "kingpin.exe").string()});
}

TEST_F(SystemShell, ManyStartsLeaveNoChildProcess) {
    installStandIn("wine");
    dir_.write("kingpin.exe", "MZ");
    const std::unique_ptr<Shell> shell = makeSystemShell();
    for (int i = 0; i < 20; ++i) {
        shell->open("kingpin.exe", "+exec " + std::to_string(i), dir_.path().string());
    }
    EXPECT_EQ(records(20).size(), 20u);
    // No child of ours remains, running or defunct: the programs belong to init.
    int status = 0;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state, parent;
        fields >> state >> parent;
        EXPECT_NE(parent, self) << "child " << entry.path().filename() << " in state " << state;
    }
}

#else

// The Windows start: ShellExecuteA opens a real program, here the stand-in game beside the test
// program, which records what it was given.
std::string besideThisProgram(const std::string& name) {
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    return (fs::path(std::wstring(self, length)).parent_path() / name).string();
}

std::vector<std::string> waitForRecord(const fs::path& file) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::vector<std::string> lines;
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if ((!lines.empty() && lines.back().rfind("current directory: ", 0) == 0) ||
            std::chrono::steady_clock::now() > limit) {
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(WindowsShell, StartsTheGameWithItsParametersInTheGameDirectory) {
    test::GameDir dir;
    fs::copy_file(besideThisProgram("record_start.exe"), dir / "kingpin.exe");
    fs::create_directories(dir / "elsewhere");
    std::filesystem::current_path(dir / "elsewhere");
    makeSystemShell()->open("kingpin.exe", "+game kraze +exec kraze.cfg", dir.kingpinDir());
    const std::vector<std::string> record = waitForRecord(dir / "start-record.txt");
    ASSERT_EQ(record.size(), 6u);
    EXPECT_NE(record[0].find("kingpin.exe"), std::string::npos) << record[0];
    EXPECT_EQ(record[0].substr(record[0].size() - 28), " +game kraze +exec kraze.cfg");
    EXPECT_EQ(std::vector<std::string>(record.begin() + 1, record.end()),
              (std::vector<std::string>{"argument: +game", "argument: kraze", "argument: +exec",
                                        "argument: kraze.cfg",
                                        "current directory: " + dir.path().string()}));
}

TEST(WindowsShell, FailuresNameTheFileAndTheReason) {
    test::GameDir dir;
    EXPECT_EQ(test::errorTextOf(
                  [&] { makeSystemShell()->open("kingpin.exe", "+game kraze", dir.kingpinDir()); }),
              "Cannot start kingpin.exe: file not found");
}

#endif

}  // namespace
}  // namespace quorvel
