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

// Checks three steps of starting up: turning arguments into a CommandLine, changing into the game
// directory, and deciding whether the environment offers the display that the chosen Qt platform
// needs. Most cases are table rows holding an input and the expected result, run through one loop
// that prints the row when it fails. Problems travel as text, and an empty string means there was
// none. The display check takes the parsed CommandLine along with the environment values, so its
// rows go through the parser first.
struct Case {
    Strings arguments;  // after the program name
    Action action;
    std::string gameDir;
    Strings qtArguments;  // after the program name
    std::string platform;
};

TEST(ParseCommandLine, FormsThatAreAccepted) {
    // A row lists the arguments, then the expected action, game directory, Qt arguments and
    // platform. For example, "-style fusion dir" must leave "dir" as the game directory and hand
    // on "-style" together with its value.
    const Case cases[] = {
        {{}, Action::Run, "", {}, ""},
        {{"/games/Kingpin"}, Action::Run, "/games/Kingpin", {}, ""},
        {{"--help"}, Action::Help, "", {}, ""},
        {{"-h"}, Action::Help, "", {}, ""},
        {{"--version"}, Action::Version, "", {}, ""},
        {{"-v"}, Action::Version, "", {}, ""},
        // Help wins over everything else, as it only prints.
        {{"--version", "--help", "dir"}, Action::Help, "dir", {}, ""},
        {{"--desktop-entry"}, Action::DesktopEntry, "", {}, ""},
        {{"--desktop-entry", "Kingpin Spiele"}, Action::DesktopEntry, "Kingpin Spiele", {}, ""},
        {{"-style", "fusion", "dir"}, Action::Run, "dir", {"-style", "fusion"}, ""},
        {{"--style=fusion"}, Action::Run, "", {"--style=fusion"}, ""},
        {{"-platform", "offscreen"}, Action::Run, "", {"-platform", "offscreen"}, "offscreen"},
        {{"--platform", "xcb", "-reverse"},
         Action::Run,
         "",
         {"--platform", "xcb", "-reverse"},
         "xcb"},
        // Qt takes the last -platform given.
        {{"-platform", "xcb", "-platform", "minimal"},
         Action::Run,
         "",
         {"-platform", "xcb", "-platform", "minimal"},
         "minimal"},
        {{"-stylesheet=dark.qss"}, Action::Run, "", {"-stylesheet=dark.qss"}, ""},
        // The value of a Qt option is never taken for the game directory.
        {{"-platformtheme", "qt6ct", "-qwindowtitle", "x y"},
         Action::Run,
         "",
         {"-platformtheme", "qt6ct", "-qwindowtitle", "x y"},
         ""},
        // "--" ends the options: a directory may start with a dash.
        {{"--", "-weird dir"}, Action::Run, "-weird dir", {}, ""},
        {{"-"}, Action::Run, "-", {}, ""},
    };
    for (const Case& c : cases) {
        // The parser expects the program name in front, as in argv, so a row without arguments
        // still gives it a list of one.
        Strings arguments{"/usr/bin/quorvel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = parseCommandLine(arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.gameDir, c.gameDir) << shown;
        // The program name must stay first in what is handed to Qt: "-style fusion dir" gives
        // three entries, the name, "-style" and "fusion", with the directory taken out.
        Strings qt{"/usr/bin/quorvel"};
        qt.insert(qt.end(), c.qtArguments.begin(), c.qtArguments.end());
        EXPECT_EQ(line.qtArguments, qt) << shown;
        EXPECT_EQ(line.platform, c.platform) << shown;
        // No row in this table uses a display option, so the flag has to stay false throughout;
        // the option has a test of its own.
        EXPECT_FALSE(line.displayGiven) << shown;
        EXPECT_EQ(line.error, "") << shown;
    }
}

TEST(ParseCommandLine, FormsThatAreRefused) {
    // Help outranks the other actions but not an error: "-x --help" is still refused for "-x". An
    // option that lacks its value is reported under the spelling the user typed, with one dash or
    // two.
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
    // A successful call changes the current directory of the whole process, which the refusals
    // further down are measured against.
    EXPECT_EQ(enterGameDirectory((dir / "kraze").string()), "");
    EXPECT_EQ(std::filesystem::current_path(), dir / "kraze");

    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(enterGameDirectory(missing),
              "cannot enter the game directory '" + missing + "': No such file or directory");
    // An existing plain file gets past the check for a missing path and fails for another reason,
    // whose wording depends on the platform.
    const std::string file = (dir / "file").string();
#ifdef _WIN32
    const std::string notADirectory = "Invalid argument";  // what the Windows C library says
#else
    const std::string notADirectory = "Not a directory";
#endif
    EXPECT_EQ(enterGameDirectory(file),
              "cannot enter the game directory '" + file + "': " + notADirectory);
    // Both refused calls came after the move into kraze, so still being there shows that neither
    // changed the directory halfway.
    EXPECT_EQ(std::filesystem::current_path(), dir / "kraze") << "a failure stays where it was";
}

TEST(ParseCommandLine, AnEmptyDirectoryIsAGivenDirectory) {
    EXPECT_FALSE(parseCommandLine({"q"}).gameDirGiven);
    EXPECT_FALSE(parseCommandLine({"q", "--desktop-entry"}).gameDirGiven);
    // gameDir is "" for {"q"} and for {"q", ""} alike, so only gameDirGiven tells an omitted
    // directory from an empty one. An empty argument after --desktop-entry counts as given in the
    // same way.
    for (const Strings& arguments : {Strings{"q", ""}, Strings{"q", "--desktop-entry", ""}}) {
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_TRUE(line.gameDirGiven) << ::testing::PrintToString(arguments);
        EXPECT_EQ(line.gameDir, "");
    }
    EXPECT_TRUE(parseCommandLine({"q", "dir"}).gameDirGiven);
}

TEST(ParseCommandLine, ADisplayOptionIsNoted) {
    for (const Strings& arguments :
         {Strings{"q", "-display", ":3"}, Strings{"q", "--display", ":3", "dir"}}) {
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_TRUE(line.displayGiven) << ::testing::PrintToString(arguments);
        // Index 0 is the program name and 1 the option, so the display's value sits at 2; the
        // option is noted here and still handed on to Qt.
        EXPECT_EQ(line.qtArguments[2], ":3");
    }
}

TEST(GraphicalSession, OnlyPlatformsThatDrawWithoutADisplaySkipTheCheck) {
    // The three environment values are pointers because null stands for a variable that is not
    // set, which a std::string could not express. Rows with null and rows with "" must give the
    // same answer.
    struct Row {
        const char* display;
        const char* wayland;
        const char* platformVariable;
        Strings options;
        std::string missing;
    };
    const std::string neither = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // A platform list passes if one of its entries can start: "wayland;xcb" with DISPLAY set to
    // ":0" is accepted through xcb, and "xcb;offscreen" needs no display at all. In "xcb:nograb;"
    // the part after the colon and the empty last entry do not count, so the message speaks of one
    // platform, yet it quotes the text as given.
    const Row rows[] = {
        {nullptr, nullptr, nullptr, {}, neither},
        {"", "", "", {}, neither},
        {":0", nullptr, nullptr, {}, ""},
        {nullptr, "wayland-0", nullptr, {}, ""},
        {nullptr, nullptr, nullptr, {"-display", ":5"}, ""},
        // The platforms that need no display.
        {nullptr, nullptr, "offscreen", {}, ""},
        {nullptr, nullptr, "minimal", {}, ""},
        {nullptr, nullptr, "vnc:size=800x600", {}, ""},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, ""},
        // A name Qt does not know is Qt's to refuse.
        {nullptr, nullptr, nullptr, {"-platform", "no-such-platform"}, ""},
        // xcb needs an X display, from DISPLAY or -display; Wayland's socket does not do.
        {nullptr, nullptr, "xcb", {}, "the platform xcb needs DISPLAY, which is not set"},
        {nullptr, "wayland-0", "XCB", {}, "the platform XCB needs DISPLAY, which is not set"},
        {nullptr, nullptr, "xcb", {"-display", ":5"}, ""},
        {":0", nullptr, "xcb", {}, ""},
        {nullptr,
         nullptr,
         nullptr,
         {"-platform", "xcb"},
         "the platform xcb needs DISPLAY, which is not set"},
        {":0",
         nullptr,
         nullptr,
         {"-platform", "wayland"},
         "the platform wayland needs WAYLAND_DISPLAY, which is not set"},
        {nullptr,
         nullptr,
         nullptr,
         {"-platform", "wayland-egl"},
         "the platform wayland-egl needs WAYLAND_DISPLAY, which is not set"},
        {nullptr, "wayland-1", "xcb", {"-platform", "wayland"}, ""},
        // The -platform option wins over the variable.
        {nullptr,
         nullptr,
         "offscreen",
         {"-platform", "xcb"},
         "the platform xcb needs DISPLAY, which is not set"},
        {nullptr, nullptr, "xcb", {"-platform", "offscreen"}, ""},
        // A list: Qt takes the first that starts.
        {nullptr,
         nullptr,
         "wayland;xcb",
         {},
         "the platforms wayland;xcb need DISPLAY or WAYLAND_DISPLAY, and neither is set"},
        {":0", nullptr, "wayland;xcb", {}, ""},
        {nullptr, nullptr, "xcb;offscreen", {}, ""},
        {nullptr,
         nullptr,
         "xcb:nograb;",
         {},
         "the platform xcb:nograb; needs DISPLAY, which is not set"},
    };
    for (const Row& r : rows) {
        Strings arguments{"quorvel"};
        arguments.insert(arguments.end(), r.options.begin(), r.options.end());
        // Going through the parser fills in the platform and the display flag from the row's
        // options, so the check sees the same fields as in a real start.
        const CommandLine line = parseCommandLine(arguments);
        // Null pointers are replaced by the word "null" in the failure text, because streaming a
        // null char pointer is undefined.
        EXPECT_EQ(missingGraphicalSession(r.display, r.wayland, r.platformVariable, line),
                  r.missing)
            << (r.display ? r.display : "null") << ' ' << (r.wayland ? r.wayland : "null") << ' '
            << (r.platformVariable ? r.platformVariable : "null") << ' '
            << ::testing::PrintToString(r.options);
    }
}

}  // namespace
}  // namespace quorvel
