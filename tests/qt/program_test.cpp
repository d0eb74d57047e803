// The quorvel program itself, run as a user runs it: what each command-line form prints, its exit
// status, and that the game directory given is where the running program sits.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/game_dir.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

struct Outcome {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with `arguments` in the current directory, the environment changed by
// `changes`, its output going to files in `scratch`.
pid_t start(const Strings& arguments, const Environment& changes, const fs::path& scratch) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto& [name, value] : changes) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    if (!freopen((scratch / "out").c_str(), "w", stdout) ||
        !freopen((scratch / "err").c_str(), "w", stderr))
        _exit(126);
    std::vector<char*> argv{const_cast<char*>(QUORVEL_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(QUORVEL_PROGRAM, argv.data());
    _exit(127);
}

Outcome finish(pid_t pid, const fs::path& scratch) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome outcome;
    if (WIFEXITED(raw))
        outcome.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        outcome.signal = WTERMSIG(raw);
    outcome.out = readAll(scratch / "out");
    outcome.err = readAll(scratch / "err");
    return outcome;
}

Outcome run(const Strings& arguments, const Environment& changes = {}) {
    const fs::path scratch =
        fs::temp_directory_path() / ("quorvel-run-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const Outcome outcome = finish(start(arguments, changes, scratch), scratch);
    fs::remove_all(scratch);
    return outcome;
}

// Every way of having no graphical session at all.
const Environment kNoDisplay = {{"DISPLAY", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"QT_QPA_PLATFORM", std::nullopt}};

bool oneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST(Program, AnswersWithoutADisplay) {
    struct Row {
        Strings arguments;
        int status;
        std::string outStart;  // stdout begins with it
        std::string errStart;  // stderr begins with it ("" : stderr stays empty)
    };
    const Row rows[] = {
        {{"--help"}, 0, "Usage: quorvel [OPTION]... [DIR]\n", ""},
        {{"-h"}, 0, "Usage: quorvel [OPTION]... [DIR]\n", ""},
        {{"--version"}, 0, "Quorvel 0.9\n", ""},
        {{"-v", "/no/such/dir"}, 0, "Quorvel 0.9\n", ""},
        {{"--frobnicate"}, 2, "", "quorvel: unknown option --frobnicate"},
        {{"a", "b"}, 2, "", "quorvel: one game directory at most, got 2"},
        {{"-style"}, 2, "", "quorvel: option -style needs a value"},
        {{"/no/such/dir"}, 2, "", "quorvel: cannot enter the game directory '/no/such/dir': "},
        {{}, 1, "", "quorvel: needs a graphical session"},
        {{"-style", "fusion"}, 1, "", "quorvel: needs a graphical session"},
    };
    test::GameDir dir;
    for (const Row& row : rows) {
        const Outcome outcome = run(row.arguments, kNoDisplay);
        const std::string shown = ::testing::PrintToString(row.arguments);
        EXPECT_EQ(outcome.status, row.status) << shown << outcome.err;
        EXPECT_TRUE(outcome.out.starts_with(row.outStart)) << shown << outcome.out;
        if (row.outStart.empty()) {
            EXPECT_EQ(outcome.out, "") << shown;
        }
        if (row.errStart.empty()) {
            EXPECT_EQ(outcome.err, "") << shown;
        } else {
            EXPECT_TRUE(outcome.err.starts_with(row.errStart)) << shown << outcome.err;
            EXPECT_TRUE(oneLine(outcome.err)) << shown << outcome.err;
        }
    }
}

TEST(Program, ADirectoryThatCannotBeEnteredEndsWithStatusTwo) {
    test::GameDir dir;
    dir.write("a file", "");
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    test::shareWithSandbox(dir);
    const std::string file = (dir / "a file").string();
    const std::string locked = (dir / "locked").string();
    const test::SandboxResult result =
        test::runInSandbox(test::SandboxOptions().unprivileged(), [&](test::SandboxChannel& out) {
            for (const std::string& target : {file, locked}) {
                const Outcome outcome = run({target}, kNoDisplay);
                out.send(std::to_string(outcome.status) + " " + outcome.err);
            }
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(
        result.messages,
        Strings(
            {"2 quorvel: cannot enter the game directory '" + file + "': Not a directory\n",
             "2 quorvel: cannot enter the game directory '" + locked + "': Permission denied\n"}));
}

// The program started on a directory runs there, and Qt got the -platform option: without it
// there is no display to run on.
TEST(Program, StartsInTheGameDirectoryGiven) {
    test::GameDir dir;
    fs::create_directory(dir / "Kingpin Spiele Über");
    const fs::path gameDir = dir / "Kingpin Spiele Über";
    const fs::path scratch = dir / "scratch";
    fs::create_directory(scratch);
    Environment changes = kNoDisplay;
    const pid_t pid = start({"-platform", "offscreen", gameDir.string()}, changes, scratch);
    // Polled: a sanitizer build starts slowly. Then it must still be running (its window open).
    fs::path cwd;
    for (int i = 0; i < 400; ++i) {
        std::error_code error;
        cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            FAIL() << "ended early: " << readAll(scratch / "err");
        }
        if (!error && cwd == gameDir)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "still running: " << readAll(scratch / "err");
    EXPECT_EQ(cwd, gameDir);
    kill(pid, SIGTERM);
    const Outcome outcome = finish(pid, scratch);
    EXPECT_EQ(outcome.signal, SIGTERM);
}

TEST(Program, QtOptionsReachQt) {
    test::GameDir dir;
    // An unknown platform plugin is Qt's to refuse: it names the plugin and gives up.
    const Outcome outcome = run({"-platform", "no-such-platform"}, kNoDisplay);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find("\"no-such-platform\""), std::string::npos) << outcome.err;
}

// A platform plugin that is missing or cannot start ends the program with one line naming it and
// status 1, not with Qt's abort and its page of advice.
TEST(Program, APlatformPluginThatCannotStartEndsWithOneLine) {
    test::GameDir dir;
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    struct Row {
        const char* why;
        Strings arguments;
        Environment environment;
        std::string named;
    };
    const Row rows[] = {
        {"missing, by option",
         {"-platform", "no-such-platform"},
         kNoDisplay,
         "\"no-such-platform\""},
        {"missing, by environment",
         {},
         {{"QT_QPA_PLATFORM", "no-such-platform"}},
         "\"no-such-platform\""},
        // A Wayland session whose compositor is gone: Qt's Wayland plugin is there but cannot
        // connect, and with no X display nothing else can start either.
        {"Wayland without its compositor",
         {},
         {{"DISPLAY", std::nullopt},
          {"QT_QPA_PLATFORM", std::nullopt},
          {"WAYLAND_DISPLAY", "quorvel-no-such-compositor"},
          {"XDG_RUNTIME_DIR", runtime.string()},
          {"XDG_SESSION_TYPE", "wayland"}},
         "\"wayland\""},
    };
    for (const Row& row : rows) {
        const Outcome outcome = run(row.arguments, row.environment);
        EXPECT_EQ(outcome.signal, 0) << row.why;
        EXPECT_EQ(outcome.status, 1) << row.why;
        EXPECT_TRUE(oneLine(outcome.err)) << row.why << ": " << outcome.err;
        EXPECT_EQ(outcome.err.rfind("quorvel: ", 0), 0u) << row.why << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(row.named), std::string::npos) << row.why << ": " << outcome.err;
    }
}

TEST(Program, DesktopEntryForTheGameDirectory) {
    test::GameDir dir;
    fs::create_directory(dir / "Kingpin Spiele Über");
    const fs::path gameDir = dir / "Kingpin Spiele Über";
    const fs::path data = dir / "data";
    struct Row {
        Strings arguments;
        fs::path workingDir;
        Environment environment;
        fs::path folder;
    };
    const Row rows[] = {
        {{"--desktop-entry", gameDir.string()},
         dir.path(),
         {{"XDG_DATA_HOME", data.string()}},
         data / "applications"},
        {{"--desktop-entry"}, gameDir, {{"XDG_DATA_HOME", data.string()}}, data / "applications"},
        {{"--desktop-entry"},
         gameDir,
         {{"XDG_DATA_HOME", std::nullopt}, {"HOME", dir.path()}},
         dir / ".local/share/applications"},
    };
    for (const Row& row : rows) {
        fs::current_path(row.workingDir);
        const Outcome outcome = run(row.arguments, row.environment);
        const std::string shown = ::testing::PrintToString(row.arguments);
        ASSERT_EQ(outcome.status, 0) << shown << outcome.err;
        EXPECT_EQ(outcome.err, "");
        ASSERT_TRUE(outcome.out.starts_with("Menu entry written: ")) << outcome.out;
        const fs::path entry = outcome.out.substr(20, outcome.out.size() - 21);
        EXPECT_EQ(entry.parent_path(), row.folder) << shown;
        const std::string text = readAll(entry);
        EXPECT_NE(text.find("\nPath=" + gameDir.string() + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nExec=" QUORVEL_PROGRAM " \"" + gameDir.string() + "\"\n"),
                  std::string::npos)
            << text;
#ifdef QUORVEL_DESKTOP_FILE_VALIDATE
        const std::string check = QUORVEL_DESKTOP_FILE_VALIDATE " '" + entry.string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif
        fs::remove_all(row.folder);
    }
    fs::current_path(dir.path());
    const Outcome refused = run({"--desktop-entry", "/no/such/dir"}, {});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(oneLine(refused.err)) << refused.err;
}

}  // namespace
}  // namespace quorvel
