// Reading the command line: the program's options, the game directory, Qt's options handed on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "ui/command_line.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;
using Action = CommandLine::Action;

struct Case {
    Strings arguments;  // after the program name
    Action action;
    std::string gameDir;
    Strings qtArguments;  // after the program name
    bool platformGiven;
};

TEST(ParseCommandLine, FormsThatAreAccepted) {
    const Case cases[] = {
        {{}, Action::Run, "", {}, false},
        {{"/games/Kingpin"}, Action::Run, "/games/Kingpin", {}, false},
        {{"--help"}, Action::Help, "", {}, false},
        {{"-h"}, Action::Help, "", {}, false},
        {{"--version"}, Action::Version, "", {}, false},
        {{"-v"}, Action::Version, "", {}, false},
        // Help wins over everything else, as it only prints.
        {{"--version", "--help", "dir"}, Action::Help, "dir", {}, false},
        {{"--desktop-entry"}, Action::DesktopEntry, "", {}, false},
        {{"--desktop-entry", "Kingpin Spiele"}, Action::DesktopEntry, "Kingpin Spiele", {}, false},
        {{"-style", "fusion", "dir"}, Action::Run, "dir", {"-style", "fusion"}, false},
        {{"--style=fusion"}, Action::Run, "", {"--style=fusion"}, false},
        {{"-platform", "offscreen"}, Action::Run, "", {"-platform", "offscreen"}, true},
        {{"--platform", "xcb", "-reverse"},
         Action::Run,
         "",
         {"--platform", "xcb", "-reverse"},
         true},
        {{"-stylesheet=dark.qss"}, Action::Run, "", {"-stylesheet=dark.qss"}, false},
        // The value of a Qt option is never taken for the game directory.
        {{"-platformtheme", "qt6ct", "-qwindowtitle", "x y"},
         Action::Run,
         "",
         {"-platformtheme", "qt6ct", "-qwindowtitle", "x y"},
         false},
        // "--" ends the options: a directory may start with a dash.
        {{"--", "-weird dir"}, Action::Run, "-weird dir", {}, false},
        {{"-"}, Action::Run, "-", {}, false},
    };
    for (const Case& c : cases) {
        Strings arguments{"/usr/bin/quorvel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = parseCommandLine(arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.gameDir, c.gameDir) << shown;
        Strings qt{"/usr/bin/quorvel"};
        qt.insert(qt.end(), c.qtArguments.begin(), c.qtArguments.end());
        EXPECT_EQ(line.qtArguments, qt) << shown;
        EXPECT_EQ(line.platformGiven, c.platformGiven) << shown;
        EXPECT_EQ(line.error, "") << shown;
    }
}

TEST(ParseCommandLine, FormsThatAreRefused) {
    const std::pair<Strings, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-x", "--help"}, "unknown option -x"},
        {{"a", "b"}, "one game directory at most, got 2"},
        {{"-style"}, "option -style needs a value"},
        {{"dir", "--platform"}, "option --platform needs a value"},
        // Qt takes no attached value but for the style options: it would ignore this one.
        {{"-platform=xcb"}, "unknown option -platform=xcb"},
    };
    for (const auto& [arguments, error] : cases) {
        Strings all{"quorvel"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const CommandLine line = parseCommandLine(all);
        EXPECT_EQ(line.action, Action::UsageError) << ::testing::PrintToString(arguments);
        EXPECT_EQ(line.error, error) << ::testing::PrintToString(arguments);
    }
}

TEST(EnterGameDirectory, EntersOrSaysWhyNot) {
    test::GameDir dir;
    dir.write("file", "x");
    EXPECT_EQ(enterGameDirectory((dir / "kraze").string()), "");
    EXPECT_EQ(std::filesystem::current_path(), dir / "kraze");

    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(enterGameDirectory(missing),
              "cannot enter the game directory '" + missing + "': No such file or directory");
    const std::string file = (dir / "file").string();
#ifdef _WIN32
    const std::string notADirectory = "Invalid argument";  // what the Windows C library says
#else
    const std::string notADirectory = "Not a directory";
#endif
    EXPECT_EQ(enterGameDirectory(file),
              "cannot enter the game directory '" + file + "': " + notADirectory);
    EXPECT_EQ(std::filesystem::current_path(), dir / "kraze") << "a failure stays where it was";
}

TEST(GraphicalSession, NeedsADisplayOrAPlatform) {
    struct Row {
        const char* display;
        const char* wayland;
        const char* platformVariable;
        bool platformGiven;
        bool available;
    };
    const Row rows[] = {
        {nullptr, nullptr, nullptr, false, false},    {"", "", "", false, false},
        {":0", nullptr, nullptr, false, true},        {nullptr, "wayland-0", nullptr, false, true},
        {nullptr, nullptr, "offscreen", false, true}, {nullptr, nullptr, nullptr, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(
            graphicalSessionAvailable(r.display, r.wayland, r.platformVariable, r.platformGiven),
            r.available)
            << (r.display ? r.display : "null") << ' ' << (r.wayland ? r.wayland : "null") << ' '
            << (r.platformVariable ? r.platformVariable : "null") << ' ' << r.platformGiven;
    }
}

}  // namespace
}  // namespace quorvel
