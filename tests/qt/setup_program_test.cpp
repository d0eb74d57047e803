// The quorvel program started with --setup NAME, as a user runs it: an unknown setup ends at once
// with one line and status 2, a known one opens the window, and the menu entry for a setup is a
// valid desktop entry that starts exactly that.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_dir.h"
#include "support/program_run.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::readAll;
using test::Strings;

// The program with `arguments`, without a display; its output in `scratch`. With `waitFor`,
// a program still running after that long is ended, and reported with status -1.
Outcome run(const Strings& arguments, const fs::path& scratch,
            std::chrono::milliseconds waitFor = std::chrono::minutes(1)) {
    const pid_t pid = test::start(
        arguments, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, scratch);
    const auto until = std::chrono::steady_clock::now() + waitFor;
    // Looked at without reaping it, so that finish() still reads its status.
    const auto running = [pid] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    };
    while (running()) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGTERM);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return test::finish(pid, scratch);
}

struct SetupProgram : ::testing::Test {
    SetupProgram() {
        fs::create_directory(dir / "scratch");
        dir.write("Kingpin/setups/LAN teamplay.qvl", "[Player Settings]\r\nPlayerName=Host\r\n");
    }
    test::GameDir dir;
    fs::path gameDir = dir / "Kingpin";
};

TEST_F(SetupProgram, AnUnknownSetupEndsWithOneLineAndStatusTwo) {
    const Outcome outcome =
        run({"-platform", "offscreen", "--setup", "Bagman", gameDir.string()}, dir / "scratch");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvel: the game directory " + gameDir.string() +
                               " has no setup 'Bagman' (setups/Bagman.qvl)\n");
    const Outcome refused =
        run({"-platform", "offscreen", "--setup", "a/b", gameDir.string()}, dir / "scratch");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
}

TEST_F(SetupProgram, AKnownSetupOpensTheWindow) {
    // Any letter case finds it, as the file system of the game's own system does.
    const Outcome outcome =
        run({"-platform", "offscreen", "--setup", "lan TEAMPLAY", gameDir.string()},
            dir / "scratch", std::chrono::seconds(3));
    EXPECT_EQ(outcome.status, -1) << "still running with its window: " << outcome.err;
    EXPECT_EQ(outcome.err.find("setup"), std::string::npos) << outcome.err;
}

TEST_F(SetupProgram, ItsMenuEntryIsValidAndStartsThatSetup) {
    const fs::path data = dir / "data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const Outcome outcome =
        run({"--desktop-entry", gameDir.string(), "--setup", "LAN teamplay"}, dir / "scratch");
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_TRUE(outcome.out.starts_with("Menu entry written: ")) << outcome.out;
    const fs::path entry = outcome.out.substr(20, outcome.out.size() - 21);
    EXPECT_EQ(entry.parent_path(), data / "applications");
    const std::string text = readAll(entry);
    EXPECT_NE(text.find("\nName=Quorvel: LAN teamplay\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("\nExec=" QUORVEL_PROGRAM " --setup \"LAN teamplay\" " + gameDir.string() + "\n"),
        std::string::npos)
        << text;
#ifdef QUORVEL_DESKTOP_FILE_VALIDATE
    const std::string check = QUORVEL_DESKTOP_FILE_VALIDATE " '" + entry.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif
    const Outcome unknown =
        run({"--desktop-entry", gameDir.string(), "--setup", "Bagman"}, dir / "scratch");
    EXPECT_EQ(unknown.status, 2) << "no entry for a setup the directory lacks";
}

}  // namespace
}  // namespace quorvel
