// The command line's --setup NAME: how it is read, how the name finds its setup in the game
// directory, and the menu entry that starts a setup.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/posix_only.h"
#include "ui/command_line.h"
#include "ui/desktop_entry.h"
#include "ui/setup_option.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// Follows --setup from the argument list to the menu entry. parseCommandLine turns the arguments
// into an action, a setup name and a game directory. findCommandLineSetup looks such a name up
// under setups/ and answers with either the name or an error text, and desktopEntryText writes an
// entry that passes the same option back to the program. The lookup takes no directory, so its
// tests first make a test::GameDir, which is the one searched.
TEST(SetupOption, IsReadWithItsValueBeforeOrAfterTheDirectory) {
    struct Row {
        Strings arguments;
        std::string setup;
        std::string gameDir;
        CommandLine::Action action;
    };
    // The name may be an argument of its own or follow an equals sign, on either side of the
    // directory. Without a directory gameDir stays empty. --desktop-entry changes the action,
    // while setup and gameDir are filled as before.
    const Row rows[] = {
        {{"quorvel", "--setup", "LAN teamplay"}, "LAN teamplay", "", CommandLine::Action::Run},
        {{"quorvel", "--setup", "1v1", "/games/kp"}, "1v1", "/games/kp", CommandLine::Action::Run},
        {{"quorvel", "/games/kp", "--setup=1v1"}, "1v1", "/games/kp", CommandLine::Action::Run},
        // A name that looks like an option is still the name.
        {{"quorvel", "--setup", "-x"}, "-x", "", CommandLine::Action::Run},
        {{"quorvel", "--desktop-entry", "/games/kp", "--setup", "1v1"},
         "1v1",
         "/games/kp",
         CommandLine::Action::DesktopEntry},
    };
    for (const Row& row : rows) {
        const CommandLine line = parseCommandLine(row.arguments);
        EXPECT_EQ(line.action, row.action) << line.error;
        EXPECT_TRUE(line.setupGiven);
        EXPECT_EQ(line.setup, row.setup);
        EXPECT_EQ(line.gameDir, row.gameDir);
    }
    // setupGiven shows whether the option was there at all.
    EXPECT_FALSE(parseCommandLine({"quorvel"}).setupGiven);
    // With nothing left to take as the name, the parse reports through action and error and does
    // not throw.
    const CommandLine missing = parseCommandLine({"quorvel", "--setup"});
    EXPECT_EQ(missing.action, CommandLine::Action::UsageError);
    EXPECT_EQ(missing.error, "option --setup needs a setup name");
    EXPECT_NE(helpText().find("--setup NAME"), std::string::npos);
}

TEST(SetupOption, FindsTheSetupOfTheGameDirectoryOrSaysWhyNot) {
    test::GameDir dir;
    // An empty file is enough, because the lookup goes by the file name without its .qvl.
    dir.write("setups/LAN Teamplay.qvl", "");
    const CommandLineSetup exact = findCommandLineSetup("LAN Teamplay");
    EXPECT_EQ(exact.name, "LAN Teamplay");
    EXPECT_EQ(exact.error, "");
    // Case is ignored in the search, but the answer has the spelling on disk, which a
    // case-sensitive file system needs to open the file.
    EXPECT_EQ(findCommandLineSetup("lan teamplay").name, "LAN Teamplay");

    const CommandLineSetup unknown = findCommandLineSetup("Bagman");
    EXPECT_EQ(unknown.name, "");
    EXPECT_EQ(unknown.error,
              "the game directory " + dir.path().string() + " has no setup 'Bagman' (setups" +
                  std::filesystem::path("/").make_preferred().string() + "Bagman.qvl)");
    // A slash makes the name impossible, so the error gives the reason for that instead of
    // reporting an absent setup.
    const CommandLineSetup refused = findCommandLineSetup("a/b");
    EXPECT_EQ(refused.name, "");
    EXPECT_TRUE(refused.error.starts_with("'a/b' cannot name a setup: A setup name cannot hold /"))
        << refused.error;
    EXPECT_EQ(refused.error.find('\n'), std::string::npos);
}

TEST(SetupOption, UnicodeNamesAreUtf8OnTheCommandLine) {
    QUORVEL_POSIX_ONLY("UTF-8 arguments");
    test::GameDir dir;
    dir.write("setups/B\xC3\xB6tz.qvl", "");
    // The argument is UTF-8, where the letter takes the two bytes C3 B6. The name found comes back
    // with the single byte F6, its Latin-1 code.
    EXPECT_EQ(findCommandLineSetup("B\xC3\xB6tz").name, "B\xF6tz");
    EXPECT_NE(findCommandLineSetup("\xD0\x96").error, "");
}

TEST(SetupDesktopEntry, StartsTheSetupAndIsNamedAfterIt) {
    const std::string text =
        desktopEntryText("/home/ann/Kingpin", "/usr/bin/quorvel", "LAN $teamplay");
    // In Exec the space calls for double quotes, and inside them the dollar sign needs a
    // backslash. That backslash is doubled because the format also unescapes the value as a
    // string, so the file holds two and this literal four. Name and Comment take the setup name
    // unchanged.
    EXPECT_EQ(text,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quorvel: LAN $teamplay\n"
              "Comment=Kingpin bot match launcher in /home/ann/Kingpin, setup LAN $teamplay\n"
              "Icon=quorvel\n"
              "Exec=/usr/bin/quorvel --setup \"LAN \\\\$teamplay\" /home/ann/Kingpin\n"
              "Path=/home/ann/Kingpin\n"
              "Terminal=false\n"
              "Categories=Game;ActionGame;\n");
    // One entry per directory and setup, beside the directory's own.
    const std::string plain = desktopEntryFileName("/home/ann/Kingpin");
    const std::string lan = desktopEntryFileName("/home/ann/Kingpin", "LAN");
    const std::string duel = desktopEntryFileName("/home/ann/Kingpin", "1v1");
    EXPECT_NE(plain, lan);
    EXPECT_NE(lan, duel);
    EXPECT_TRUE(lan.starts_with("quorvel-Kingpin-LAN-")) << lan;
    // The same directory and setup must give the same file name again, or a second entry would
    // land beside the first.
    EXPECT_EQ(lan, desktopEntryFileName("/home/ann/Kingpin", "LAN"));
}

}  // namespace
}  // namespace quorvel
