// A game copied from a CD names everything in capitals (KINGPIN.EXE, MAIN/MAPS, KRAZE/BOTS,
// QUORVEL.QVL), where the program and its settings say kingpin.exe, main\maps, kraze\bots and
// Quorvel.qvl. The game under Wine finds its files either way; so does the program: a real window
// on such a directory, started through the real system shell and a stand-in wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell.h"
#include "support/folder_entries.h"
#include "support/game_dir.h"
#include "support/pak_builder.h"
#include "support/recording.h"
#include "ui/program.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using test::folderEntries;

// Starts a whole Program on a game directory whose entries are named in capitals, and checks that
// launching, the map list and the bot file editor reach them under the lower-case names the
// settings use. The fixture lays out the directory and puts a script called wine first on PATH.
// The tests act on the form through the program's dispatcher, then look at the files, the errors
// collected by the view, or what the script wrote. Folder listings after a save show that no
// second file with another letter case appeared.
const std::string kSettings =
    "[Bot Settings]\r\nCurrentBot=kraze\r\nKrazePfad=kraze\r\nCNPfad=cnbot\r\n\r\n"
    "[Player Settings]\r\nPlayerName=Capital\r\n";

class CapitalNames : public ::testing::Test {
protected:
    CapitalNames() {
        // The lower-case folders have to go first: with kraze standing beside KRAZE, a lookup of
        // kraze would have an exact match and the capitals would go untested.
        fs::remove_all(dir / "kraze");
        fs::remove_all(dir / "cnbot");
        dir.write("KINGPIN.EXE", "MZ");
        dir.write("QUORVEL.QVL", kSettings);
        dir.write("MAIN/MAPS/CAPITAL1.BSP", "IBSP");
        // INPAK exists only inside the archive, so seeing it in the map list proves that PAK0.PAK
        // itself was found and read.
        dir.write("MAIN/PAK0.PAK", test::makePakOfNames({"MAPS/INPAK.BSP"}));
        dir.write("KRAZE/KRAZE.CFG", "// the last launch's script\r\n");
        dir.write("KRAZE/BOTS/KPDM1.CFG", "old bot file\r\n");
        dir.write("KRAZE/MAPS/KRAZEMAP.BSP", "IBSP");
        dir.write("CNBOT/BOTDEF/BOT.DEF", "old def\r\n");
        // A stand-in wine first on PATH that writes its working directory and arguments.
        fs::create_directories(dir / "bin");
        std::ofstream script(dir / "bin/wine");
        // The script fills seen.part and then renames it to the final name, so whoever waits for
        // that name to appear never reads a half-written file. printf repeats its format for each
        // argument, which gives one line per argument even when one contains spaces.
        script << "#!/bin/sh\npwd -P > '" << (dir / "bin/seen.part").string()
               << "'\nprintf '%s\\n' \"$@\" >> '" << (dir / "bin/seen.part").string() << "'\nmv '"
               << (dir / "bin/seen.part").string() << "' '" << seen_.string() << "'\n";
        // Closing flushes the script and releases it; Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        fs::permissions(dir / "bin/wine", fs::perms::owner_all);
        // The value is copied into a string because the setenv below may invalidate the pointer
        // that getenv returned.
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        ::setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "bin/state").c_str(), 1);
        // Built last, when the files, PATH and the state folder are all in place, as the settings
        // must already be on the form when a test begins.
        program_ = std::make_unique<Program>(view, *shell,
                                             AboutContacts{"a@b.c", "1", "http://a/", "http://b/"});
    }
    ~CapitalNames() override {
        // The program goes while the environment it ran in still holds; left to the member
        // destructors, it would outlive the restored PATH.
        program_.reset();
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
    }

    TForm1& form() const { return *program_->Form1; }
    void user(const std::function<void()>& action) const { program_->app.dispatch(action); }

    // What the stand-in wine saw, one line each: its directory, then its arguments.
    Strings seenByWine() const {
        // The launched script is a separate process, so its output may come late. After 30 seconds
        // the wait gives up, the file fails to open and the empty list makes the caller's
        // comparison fail instead of hanging the run.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(seen_) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Strings lines;
        std::ifstream in(seen_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Declared before the others because seen_ is initialised from it, and because members are
    // destroyed in reverse order, so the directory outlasts the shell and the view.
    test::GameDir dir;
    test::RecordingView view;
    std::unique_ptr<Shell> shell = makeSystemShell();

private:
    fs::path seen_ = dir / "bin/seen.txt";
    std::string oldPath_;
    std::unique_ptr<Program> program_;
};

TEST_F(CapitalNames, LaunchStartsKingpinExeThroughWineAndRewritesTheExistingFiles) {
    // The streamed part is evaluated only when the assertion fails, which means that the list has
    // an entry and front() is valid.
    ASSERT_TRUE(view.errors.empty()) << view.errors.front();
    EXPECT_EQ(form().PlayerNameSetup.text(), "Capital") << "the settings were not read";
    // The new name differs from the "Capital" in the fixture's settings, so finding "Renamed"
    // later proves that both files were written again.
    user([&] { form().PlayerNameSetup.userEdit("Renamed"); });
    user([&] { form().Launch.userClick(); });
    user([&] { form().Button1.userClick(); });
    ASSERT_TRUE(view.errors.empty()) << view.errors.front();

    EXPECT_EQ(seenByWine(), (Strings{dir.path().string(), (dir / "KINGPIN.EXE").string(), "+game",
                                     "kraze", "+exec", "kraze.cfg"}));
    // The script and the settings went into the files there are, not into second ones.
    EXPECT_NE(dir.read("KRAZE/KRAZE.CFG").find("Renamed"), std::string::npos);
    EXPECT_NE(dir.read("QUORVEL.QVL").find("PlayerName=Renamed"), std::string::npos);
    EXPECT_EQ(folderEntries(dir.path()),
              (Strings{"CNBOT", "KINGPIN.EXE", "KRAZE", "MAIN", "QUORVEL.QVL", "bin"}));
    EXPECT_EQ(folderEntries(dir / "KRAZE"), (Strings{"BOTS", "KRAZE.CFG", "MAPS"}));
}

// The game directory need not be the current one: kingpin.exe is looked for in it.
TEST_F(CapitalNames, TheShellFindsKingpinExeFromAnotherCurrentDirectory) {
    // MAIN holds no KINGPIN.EXE, so only the directory passed to open() can lead to it.
    fs::current_path(dir / "MAIN");
    std::string error;
    try {
        shell->open("kingpin.exe", "+game kraze", dir.kingpinDir());
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Restored before the checks, with any exception already caught above, so that a failed launch
    // does not leave the process in MAIN.
    fs::current_path(dir.path());
    EXPECT_EQ(error, "");
    EXPECT_EQ(seenByWine(),
              (Strings{dir.path().string(), (dir / "KINGPIN.EXE").string(), "+game", "kraze"}));
}

TEST_F(CapitalNames, TheMapListReadsMainAndTheBotDirectory) {
    user([&] { form().MapWahl.userDropDown(); });
    const Strings& items = form().MapWahl.items();
    // One map per source: a loose file in MAIN/MAPS, an entry of the archive, and a file in the
    // bot's own MAPS folder.
    for (const char* map : {"CAPITAL1", "INPAK", "KRAZEMAP"}) {
        EXPECT_NE(std::find(items.begin(), items.end(), map), items.end()) << map;
    }
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
}

TEST_F(CapitalNames, BotFilesLoadAndSaveInTheirFolders) {
    user([&] { form().BotConfigAnwahl.userEdit("kpdm1"); });
    user([&] { form().BotConfigLoad.userClick(); });
    EXPECT_EQ(form().BotDateiAnzeige.text(), "old bot file\r\n");
    user([&] { form().BotDateiAnzeige.userEdit("new bot file\r\n"); });
    user([&] { form().BotConfigSave.userClick(); });
    EXPECT_EQ(dir.read("KRAZE/BOTS/KPDM1.CFG"), "new bot file\r\n");
    EXPECT_EQ(folderEntries(dir / "KRAZE/BOTS"), Strings{"KPDM1.CFG"});

    // Switching the bot changes both folder and extension: "kpdm1" stood for KRAZE/BOTS/KPDM1.CFG,
    // while "bot" now stands for CNBOT/BOTDEF/BOT.DEF.
    user([&] { form().ColdNightSetup.userClick(); });
    user([&] { form().BotConfigAnwahl.userEdit("bot"); });
    user([&] { form().BotConfigLoad.userClick(); });
    EXPECT_EQ(form().BotDateiAnzeige.text(), "old def\r\n");
    user([&] { form().BotDateiAnzeige.userEdit("new def\r\n"); });
    user([&] { form().BotConfigSave.userClick(); });
    EXPECT_EQ(dir.read("CNBOT/BOTDEF/BOT.DEF"), "new def\r\n");
    EXPECT_EQ(folderEntries(dir / "CNBOT/BOTDEF"), Strings{"BOT.DEF"});
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
}

}  // namespace
}  // namespace quorvel
