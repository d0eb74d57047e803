// A game directory and a bot directory with names beyond ASCII, on real directories: the texts
// the user reads and the bytes the script and the settings file hold are Windows-1252, the
// files land in the directories of those names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/form_harness.h"
#include "support/posix_only.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

struct DirectoryCase {
    const char* name;
    std::string onDisk;  // the game directory's name in the file system (UTF-8)
    std::string shown;   // the same name as the program shows it (Windows-1252)
};

class NonAsciiDirectories : public testing::TestWithParam<DirectoryCase> {};

TEST_P(NonAsciiDirectories, LaunchAndBotFilesWorkThere) {
    QUORVEL_POSIX_ONLY("file names in UTF-8, which only the POSIX build converts to");
    const DirectoryCase& c = GetParam();
    GameDir top;
    const fs::path game = top / c.onDisk;
    fs::create_directories(game / "b\xC3\xB6tz/bots");
    fs::create_directories(game / "cnbot/botdef");
    fs::current_path(game);
    FormHarness h(top);
    const std::string kingpinDir = top.path().string() + "/" + c.shown + "/";
    EXPECT_EQ(h.form.KingpinPfad.text(), kingpinDir);
    EXPECT_EQ(h.form.settings.KingpinDir, kingpinDir);

    // The game's command line cannot carry the name, so it is a Launch without a start.
    h.type(h.form.BotPfadSetup, "b\xF6tz");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, std::vector<std::string>{});
    EXPECT_EQ(fs::current_path(), game);
    const std::string script = top.read(c.onDisk + "/b\xC3\xB6tz/kraze.cfg");
    EXPECT_NE(script.find("\r\n// Kingpin directory: " + kingpinDir + "\r\n"), std::string::npos)
        << script;
    EXPECT_NE(script.find("\r\n// Bot directory: b\xF6tz\r\n"), std::string::npos) << script;
    const std::string settings = top.read(c.onDisk + "/Quorvel.qvl");
    EXPECT_NE(settings.find("\r\nKrazePfad=b\xF6tz\r\n"), std::string::npos) << settings;
    EXPECT_TRUE(h.shell.calls.empty());
    h.click(h.form.Launch);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, std::vector<std::string>{"Invalid bot directory: b\xF6tz."});
    EXPECT_TRUE(h.shell.calls.empty());
    h.view.errors.clear();
    // The game directory's own name may be anything: it is no part of the command line.
    fs::create_directory(game / "kraze");
    h.type(h.form.BotPfadSetup, "kraze");
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, std::vector<std::string>{});
    ASSERT_EQ(h.shell.calls.size(), 1u);
    EXPECT_EQ(h.shell.calls[0].directory, kingpinDir);
    EXPECT_EQ(h.shell.calls[0].parameters, "+game kraze +exec kraze.cfg");
    h.type(h.form.BotPfadSetup, "b\xF6tz");

    h.type(h.form.BotConfigAnwahl, "m\xFCller");
    h.type(h.form.BotDateiAnzeige, "set bot_name \"J\xFCrgen\"");
    h.click(h.form.BotConfigSave);
    h.type(h.form.BotDateiAnzeige, "");
    h.click(h.form.BotConfigLoad);
    EXPECT_EQ(h.view.errors, std::vector<std::string>{});
    EXPECT_EQ(top.read(c.onDisk + "/b\xC3\xB6tz/bots/m\xC3\xBCller.cfg"),
              "set bot_name \"J\xFCrgen\"");
    EXPECT_EQ(h.form.BotDateiAnzeige.text(), "set bot_name \"J\xFCrgen\"");
    EXPECT_EQ(fs::current_path(), game);
}

// A line break in the game directory's name would end its comment line in the script and make
// the rest a console command: the Launch refuses it and writes nothing.
TEST(GameDirectoryWithALineBreak, IsRefusedAtLaunch) {
    QUORVEL_POSIX_ONLY("a line break in a folder's name");
    GameDir top;
    const fs::path game = top / "Kingpin\nquit";
    fs::create_directories(game / "kraze");
    fs::current_path(game);
    FormHarness h(top);
    h.click(h.form.Button1);
    EXPECT_EQ(h.view.errors, std::vector<std::string>{"Invalid game directory: " +
                                                      top.path().string() + "/Kingpin\nquit/."});
    EXPECT_FALSE(fs::exists(game / "kraze/kraze.cfg"));
    EXPECT_FALSE(fs::exists(game / "Quorvel.qvl"));
    fs::current_path(top.path());
}

const DirectoryCase kDirectoryCases[] = {
    {"Latin", "home/j\xC3\xBCrgen", "home/j\xFCrgen"},
    // No character of "Кингпин" has a Windows-1252 form.
    {"Cyrillic", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xB3\xD0\xBF\xD0\xB8\xD0\xBD", "???????"},
};

INSTANTIATE_TEST_SUITE_P(GameDirectory, NonAsciiDirectories, testing::ValuesIn(kDirectoryCases),
                         [](const testing::TestParamInfo<DirectoryCase>& row) {
                             return row.param.name;
                         });

}  // namespace
}  // namespace quorvel::test
