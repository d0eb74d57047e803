// Every file-system call of a whole Launch (script, settings save, game start) and of a whole bot
// file Save, failed once: for N = 1, 2, ... the Nth call fails (with EIO, an error no step
// expects), until a run gets through without the fault firing. After each failed run:
//   - exactly one error box, with the text that belongs to the step that failed, or none when the
//     program had a second way around the failed call (the way back to the game directory by
//     the directory's handle, then by its path), and then the run ended as a clean one does;
//   - the game directory is current again;
//   - the settings file and the bot file hold wholly their old or wholly their new bytes;
//   - the game was not started, and no temporary file is left in any folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/current_dir.h"
#include "platform/fault_injection.h"
#include "support/form_harness.h"
#include "support/game_dir.h"
#include "support/system_errors.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using faults::Call;

// What the user reads for the injected EIO when a directory or line step fails.
const std::string kIoText = "I/O error 1117.";

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The texts a failed call of each kind may show, for an operation on the file `name` that
// reads it (maybe) and replaces it whole.
std::map<Call, std::set<std::string>> replaceTexts(const std::string& name) {
    const std::string cannotOpen = "Cannot open file " + name + ".";
    const std::string cannotCreate = "Cannot create file " + name + ".";
    const std::string streamError = "Stream write error.";
    return {
        // the existence test, or the replacement's look at the target
        {Call::Status, {kIoText, cannotCreate}},
        {Call::Access, {cannotCreate}},
        {Call::ReadLink, {cannotCreate}},
        // reading the old file, creating the new one beside it, or opening its folder to sync
        {Call::Open, {cannotOpen, cannotCreate, kIoText}},
        {Call::Read, {kIoText}},
        {Call::SetPermissions, {cannotCreate}},
        {Call::Write, {streamError}},
        // the new file's flush, or the folder's after the rename
        {Call::Sync, {streamError, kIoText}},
        {Call::Close, {kIoText, streamError}},
        {Call::Rename, {cannotCreate}},
        {Call::CurrentDirectory, {kIoText}},
        {Call::ChangeDirectory, {kIoText}},
    };
}

const std::string kOldScript = "// the script of the last launch\r\n";
const std::string kOldBotFile = "set bot_name \"Old\"\r\n";
const std::string kNewBotFile = "set bot_name \"New\"\r\nset skill 9";

std::string settingsWithPlayer(const std::string& player) {
    return "[Bot Settings]\r\nCurrentBot=kraze\r\nKrazePfad=kraze\r\nCNPfad=cnbot\r\n"
           "DefFile=bot.def\r\n\r\n[Game Settings]\r\nHostname=Kingpin Host\r\n"
           "DMType=deathmatch 1\r\nMaxClients=16\r\nLMSFrag=5\r\nLMSTime=30\r\nDMTime=30\r\n"
           "DMFrag=50\r\nCashlimit=1000\r\nRealMode=0\r\nCheats=0\r\nBotSkill=4\r\n\r\n"
           "[Player Settings]\r\nPlayerName=" +
           player +
           "\r\nHand=0\r\nCrosshair=1\r\n\r\n[Map Settings]\r\nMap=kpdm1\r\n\r\n"
           "[DM Flags]\r\nAllowHealth=0\r\nAllowArmor=0\r\nWeaponsStay=0\r\nForceRespawn=0\r\n"
           "SpawnFarthest=0\r\nInfiniteAmmo=0\r\nFallingDamage=0\r\nAutoAssignTeams=0\r\n"
           "TeamplayByModel=0\r\nFriendlyDamage=0\r\nSameMap=0\r\nAllowExit=0\r\nFixedFOV=0\r\n"
           "\r\n[Extra]\r\nHandAdded=kept\r\n\r\n";
}

class FailurePoints : public ::testing::Test {
protected:
    void SetUp() override { faults::disarm(); }
    void TearDown() override {
        faults::disarm();
        fs::current_path(home_);
    }

    // Where the test returns after each run, wherever a failed run left the process.
    fs::path home_ = fs::current_path();
};

TEST_F(FailurePoints, EveryCallOfALaunchFailedOnce) {
    const std::map<Call, std::set<std::string>> texts = replaceTexts("Quorvel.qvl");
    const std::string oldSettings = settingsWithPlayer("Old");
    const std::string newSettings = settingsWithPlayer("New");
    // The calls before the save: a clean launch that does not save.
    long scriptCalls = 0;
    {
        GameDir dir;
        dir.write("Quorvel.qvl", oldSettings);
        FormHarness ui(dir);
        ui.click(ui.form.ExitSave);
        faults::resetCallCount();
        ui.click(ui.form.Button1);
        scriptCalls = faults::callCount();
        ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
        ASSERT_EQ(dir.read("Quorvel.qvl"), oldSettings);
    }
    long failures = 0;
    long recovered = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 500) << "the launch never got through";
        GameDir dir;
        dir.write("Quorvel.qvl", oldSettings);
        dir.write("kraze/kraze.cfg", kOldScript);
        FormHarness ui(dir);
        ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
        ui.type(ui.form.PlayerNameSetup, "New");
        ui.click(ui.form.Launch);

        faults::arm(n, test::failure::ioFailure);
        ui.click(ui.form.Button1);
        const bool fired = faults::fired();
        const Call call = faults::firedCall();
        faults::disarm();
        const fs::path current = fs::current_path();
        fs::current_path(dir.path());

        const std::string settings = dir.read("Quorvel.qvl");
        EXPECT_TRUE(settings == oldSettings || settings == newSettings) << "call " << n;
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Quorvel.qvl", "cnbot", "kraze"}))
            << "call " << n;
        EXPECT_EQ(namesIn(dir / "kraze"), (std::vector<std::string>{"bots", "kraze.cfg"}))
            << "call " << n;

        if (!fired) {
            EXPECT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
            EXPECT_EQ(settings, newSettings);
            EXPECT_EQ(current, dir.path());
            EXPECT_EQ(ui.shell.calls.size(), 1u);
            failures = n - 1;
            break;
        }
        EXPECT_EQ(current, dir.path()) << "call " << n;
        if (ui.view.errors.empty()) {
            EXPECT_EQ(settings, newSettings) << "call " << n;
            EXPECT_EQ(ui.shell.calls.size(), 1u) << "call " << n;
            ++recovered;
            continue;
        }
        ASSERT_EQ(ui.view.errors.size(), 1u) << "call " << n << " (kind " << static_cast<int>(call)
                                             << ") failed without one error box";
        const std::string& shown = ui.view.errors.front();
        if (n <= scriptCalls) {
            // Entering the bot directory, writing the script line by line, coming back.
            EXPECT_EQ(shown, kIoText) << "call " << n;
            EXPECT_EQ(settings, oldSettings) << "call " << n;
        } else {
            EXPECT_EQ(texts.at(call).count(shown), 1u) << "call " << n << ": " << shown;
        }
        EXPECT_TRUE(ui.shell.calls.empty()) << "call " << n << " started the game";
    }
    EXPECT_GT(failures, 10);
    EXPECT_GT(recovered, 0);
    RecordProperty("launch_failure_points", static_cast<int>(failures));
    std::printf(
        "A Launch has %ld failure points, %ld of them before the save; %ld were got around "
        "without loss\n",
        failures, scriptCalls, recovered);
}

TEST_F(FailurePoints, EveryCallOfABotFileSaveFailedOnce) {
    const std::map<Call, std::set<std::string>> texts = replaceTexts("kpdm1.cfg");
    long failures = 0;
    long recovered = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 500) << "the save never got through";
        GameDir dir;
        dir.write("kraze/bots/kpdm1.cfg", kOldBotFile);
        FormHarness ui(dir);
        ui.type(ui.form.BotConfigAnwahl, "kpdm1");
        ui.click(ui.form.BotConfigLoad);
        ui.type(ui.form.BotDateiAnzeige, kNewBotFile);
        ASSERT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();

        faults::arm(n, test::failure::ioFailure);
        ui.click(ui.form.BotConfigSave);
        const bool fired = faults::fired();
        const Call call = faults::firedCall();
        faults::disarm();
        const fs::path current = fs::current_path();
        fs::current_path(dir.path());

        const std::string bytes = dir.read("kraze/bots/kpdm1.cfg");
        EXPECT_TRUE(bytes == kOldBotFile || bytes == kNewBotFile) << "call " << n;
        EXPECT_EQ(namesIn(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"})
            << "call " << n;
        EXPECT_EQ(ui.form.BotConfigAnwahl.items().size(), 6u) << "call " << n;

        if (!fired) {
            EXPECT_TRUE(ui.view.errors.empty()) << ui.view.errors.front();
            EXPECT_EQ(bytes, kNewBotFile);
            EXPECT_EQ(current, dir.path());
            failures = n - 1;
            break;
        }
        EXPECT_EQ(current, dir.path()) << "call " << n;
        if (ui.view.errors.empty()) {
            EXPECT_EQ(bytes, kNewBotFile) << "call " << n;
            ++recovered;
            continue;
        }
        ASSERT_EQ(ui.view.errors.size(), 1u) << "call " << n << " (kind " << static_cast<int>(call)
                                             << ") failed without one error box";
        const std::string& shown = ui.view.errors.front();
        EXPECT_EQ(texts.at(call).count(shown), 1u) << "call " << n << ": " << shown;
    }
    EXPECT_GT(failures, 5);
    EXPECT_GT(recovered, 0);
    RecordProperty("bot_save_failure_points", static_cast<int>(failures));
    std::printf("A bot file Save has %ld failure points; %ld were got around without loss\n",
                failures, recovered);
}

}  // namespace
}  // namespace quorvel::test
