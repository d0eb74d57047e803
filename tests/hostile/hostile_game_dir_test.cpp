// Hostile game directories: each case builds a real directory that is broken in one way, starts
// the main window on it in a child process (as an unprivileged user or on a "full disk" where
// the case needs it), does what a user would do, and then checks three things:
//   - the error boxes shown, in order, with their exact texts;
//   - the game directory is current again afterwards;
//   - every file, folder and link that existed before is still there with its old bytes, and
//     nothing appeared but what the case names (no temporary file left behind).
// The table of cases is in README.md beside this file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/text_controls.h"
#include "platform/current_dir.h"
#include "support/form_harness.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// What a save of the default settings writes (and what a canonical file reads back as).
std::string defaultSettings(const std::string& krazePfad = "kraze", const std::string& extra = "") {
    std::string text = "[Bot Settings]\r\nCurrentBot=kraze\r\nKrazePfad=" + krazePfad +
                       "\r\nCNPfad=cnbot\r\nDefFile=bot.def\r\n\r\n"
                       "[Game Settings]\r\nHostname=Kingpin Host\r\nDMType=deathmatch 1\r\n"
                       "MaxClients=16\r\nLMSFrag=5\r\nLMSTime=30\r\nDMTime=30\r\nDMFrag=50\r\n"
                       "Cashlimit=1000\r\nRealMode=0\r\nCheats=0\r\nBotSkill=4\r\n\r\n"
                       "[Player Settings]\r\nPlayerName=Player\r\nHand=0\r\nCrosshair=1\r\n\r\n"
                       "[Map Settings]\r\nMap=kpdm1\r\n\r\n"
                       "[DM Flags]\r\nAllowHealth=0\r\nAllowArmor=0\r\nWeaponsStay=0\r\n"
                       "ForceRespawn=0\r\nSpawnFarthest=0\r\nInfiniteAmmo=0\r\nFallingDamage=0\r\n"
                       "AutoAssignTeams=0\r\nTeamplayByModel=0\r\nFriendlyDamage=0\r\nSameMap=0\r\n"
                       "AllowExit=0\r\nFixedFOV=0\r\n\r\n";
    if (!extra.empty())
        text += "[Extra]\r\n" + extra + "\r\n";
    return text;
}

std::string handAddedLines(std::size_t bytes) {
    std::string lines;
    lines.reserve(bytes + 64);
    for (std::size_t i = 0; lines.size() < bytes; ++i) {
        lines += "Note" + std::to_string(i) + "=a line added by hand, kept by every save\r\n";
    }
    return lines;
}

// One entry of the game directory as it is on disk, links not followed.
struct Entry {
    char type;          // 'f' file, 'd' folder, 'l' link, '?' other
    std::string bytes;  // a file's content, a link's target
    fs::perms perms;
    friend bool operator==(const Entry&, const Entry&) = default;
};
using Tree = std::map<std::string, Entry>;

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& path = it->path();
        const std::string name = fs::relative(path, root).generic_string();
        const fs::file_status status = it->symlink_status();
        Entry entry{'?', {}, status.permissions()};
        if (fs::is_symlink(status)) {
            entry.type = 'l';
            entry.bytes = fs::read_symlink(path).string();
        } else if (fs::is_directory(status)) {
            entry.type = 'd';
        } else if (fs::is_regular_file(status)) {
            entry.type = 'f';
            // Read as root, so a file the sandbox user may not read is compared too.
            std::FILE* file = std::fopen(path.string().c_str(), "rb");
            if (file != nullptr) {
                char buffer[1 << 16];
                std::size_t got = 0;
                while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                    entry.bytes.append(buffer, got);
                }
                std::fclose(file);
            }
        }
        tree.emplace(name, std::move(entry));
    }
    return tree;
}

// A case's user actions; they may send notes (the memo's size, a shell call) for the parent
// to compare.
using Actions = std::function<void(FormHarness&, SandboxChannel&)>;

// A file the case expects to be written: its exact bytes, or any bytes (nullopt).
using Written = std::map<std::string, std::optional<std::string>>;

struct HostileCase {
    const char* label;
    std::function<void(const GameDir&)> prepare;
    SandboxOptions sandbox;
    Actions act;
    std::vector<std::string> errors;  // every error box from start-up on, as the user reads it
    Written written;                  // the only entries that may change or appear
    std::vector<std::string> notes;   // what the actions sent, in order
};

void launch(FormHarness& ui, SandboxChannel& out) {
    ui.click(ui.form.Launch);  // "launch KP" is clear at every start
    ui.click(ui.form.Button1);
    for (const ShellCall& call : ui.shell.calls)
        out.send("game: " + call.parameters);
}

void choose(FormHarness& ui, const std::string& name) {
    ui.type(ui.form.BotConfigAnwahl, name);
}

Actions loadBotFile(std::string name) {
    return [name](FormHarness& ui, SandboxChannel& out) {
        choose(ui, name);
        ui.click(ui.form.BotConfigLoad);
        out.send("memo bytes: " + std::to_string(ui.form.BotDateiAnzeige.text().size()));
    };
}

Actions saveBotFile(std::string name, std::string text) {
    return [name, text](FormHarness& ui, SandboxChannel&) {
        choose(ui, name);
        ui.type(ui.form.BotDateiAnzeige, text);
        ui.click(ui.form.BotConfigSave);
    };
}

void makeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

const std::string kOldBotFile = "set bot_name \"Old\"\r\n";
const std::string kLongName(3000, 'N');

std::vector<HostileCase> cases() {
    const SandboxOptions plain{};
    const SandboxOptions unprivileged{.dropPrivileges = true, .fileSizeLimit = std::nullopt};
    const std::size_t capacity = forms::Memo::kCapacity;
    return {
        {"SettingsFileIsADirectory",
         [](const GameDir& dir) {
             fs::create_directory(dir / "Quorvel.qvl");
             dir.write("Quorvel.qvl/inside.txt", "mine");
         },
         plain,
         launch,
         {"Cannot create file Quorvel.qvl."},
         {{"kraze/kraze.cfg", std::nullopt}},
         {}},
        {"BotDirectoryIsAFile",
         [](const GameDir& dir) {
             fs::remove_all(dir / "kraze");
             dir.write("kraze", "not a folder");
         },
         plain,
         launch,
#ifdef _WIN32
         {"I/O error 267."},  // the system's "not a directory"
#else
         {"Invalid filename."},
#endif
         {},
         {}},
        {"BotDirectoryIsAFileOnTheBotsPage",
         [](const GameDir& dir) {
             fs::remove_all(dir / "kraze");
             dir.write("kraze", "not a folder");
         },
         plain,
         loadBotFile("kpdm1"),
         {"Invalid filename."},
         {},
         {"memo bytes: 0"}},
#ifndef _WIN32  // symbolic links to POSIX paths
        {"BotsFolderLinksToAMissingPlace",
         [](const GameDir& dir) {
             fs::remove_all(dir / "kraze/bots");
             fs::create_symlink("/nonexistent-quorvel-place/bots", dir / "kraze/bots");
         },
         plain,
         loadBotFile("kpdm1"),
         {"File not found."},
         {},
         {"memo bytes: 0"}},
#endif
        {"BotFileIsADirectory",
         [](const GameDir& dir) { fs::create_directory(dir / "kraze/bots/kpdm1.cfg"); },
         plain,
         loadBotFile("kpdm1"),
         {"File access denied."},
         {},
         {"memo bytes: 0"}},
#ifndef _WIN32  // Windows takes no quotes in file names
        {"BotDirectoryNameWithBlanksQuotesAndHighBytes",
         [](const GameDir& dir) {
             // On disk the name is UTF-8; the settings hold its Windows-1252 bytes.
             fs::create_directories(dir / "my \"bots\" \xc3\xa4\xc3\xbf/bots");
             dir.write("Quorvel.qvl", defaultSettings("my \"bots\" \xe4\xff"));
         },
         plain,
         launch,
         // The game's command line cannot carry it: nothing is written, nothing started.
         {"Invalid bot directory: my \"bots\" \xe4\xff."},
         {},
         {}},
        {"BotDirectoryNameWithBlanksQuotesAndHighBytesWithoutAStart",
         [](const GameDir& dir) {
             fs::create_directories(dir / "my \"bots\" \xc3\xa4\xc3\xbf/bots");
             dir.write("Quorvel.qvl", defaultSettings("my \"bots\" \xe4\xff"));
         },
         plain,
         [](FormHarness& ui, SandboxChannel&) { ui.click(ui.form.Button1); },
         {},
         {{"my \"bots\" \xc3\xa4\xc3\xbf/kraze.cfg", std::nullopt}},
         {}},
#endif
        {"BotDirectoryGoesUpAndBackDown",
         [](const GameDir& dir) { dir.write("Quorvel.qvl", defaultSettings("kraze\\..\\kraze")); },
         plain,
         launch,
         {"Invalid bot directory: kraze\\..\\kraze."},
         {},
         {}},
#ifndef _WIN32
        {"BotFileNameWithBlanksQuotesAndHighBytes",
         [](const GameDir&) {},
         plain,
         saveBotFile("a \"b\" 'c' \xe9\x81", "text\r\n"),
         {},
         {{"kraze/bots/a \"b\" 'c' \xc3\xa9\xc2\x81.cfg", "text\r\n"}},
         {}},
#endif
        {"BotFileNameOfTwoDots",
         [](const GameDir&) {},
         plain,
         loadBotFile(".."),
         {},
         {{"kraze/bots/...cfg", ""}},
         {"memo bytes: 0"}},
        {"BotFileNameClimbsOutOfTheBotsFolder",
         [](const GameDir& dir) { dir.write("kraze/escaped.cfg", kOldBotFile); },
         plain,
         loadBotFile("..\\escaped"),
         {},
         {},
         {"memo bytes: " + std::to_string(kOldBotFile.size())}},
        {"EmptySettingsFile",
         [](const GameDir& dir) { dir.write("Quorvel.qvl", ""); },
         plain,
         launch,
         {},
         {{"Quorvel.qvl", defaultSettings()}, {"kraze/kraze.cfg", std::nullopt}},
         {"game: +game kraze +exec kraze.cfg"}},
        {"FiftyMegabyteSettingsFile",
         [](const GameDir& dir) {
             dir.write("Quorvel.qvl", defaultSettings("kraze", handAddedLines(50u << 20)));
         },
         plain,
         launch,
         {},
         // Saved back byte for byte: every value is what was read, every hand line is kept.
         {{"kraze/kraze.cfg", std::nullopt}},
         {"game: +game kraze +exec kraze.cfg"}},
        {"BotFileOneByteOverTheMemoCapacity",
         [capacity](const GameDir& dir) {
             dir.write("kraze/bots/small.cfg", kOldBotFile);
             dir.write("kraze/bots/big.cfg", std::string(capacity + 1, 'x'));
         },
         plain,
         [](FormHarness& ui, SandboxChannel& out) {
             loadBotFile("small")(ui, out);
             loadBotFile("big")(ui, out);
         },
         {"Text exceeds memo capacity."},
         {},
         {"memo bytes: " + std::to_string(kOldBotFile.size()),
          "memo bytes: " + std::to_string(kOldBotFile.size())}},
        {"BotFileAtTheMemoCapacity",
         [capacity](const GameDir& dir) {
             dir.write("kraze/bots/big.cfg", std::string(capacity, 'x'));
         },
         plain,
         loadBotFile("big"),
         {},
         {},
         {"memo bytes: " + std::to_string(capacity)}},
        {"SettingsSaveOnAFullDisk",
         [](const GameDir& dir) {
             dir.write("Quorvel.qvl", defaultSettings("kraze", handAddedLines(3000)));
         },
         // The script fits, the settings file with a long .def file name does not.
         {.dropPrivileges = false,
          .fileSizeLimit = defaultSettings("kraze", handAddedLines(3000)).size() + 1000},
         [](FormHarness& ui, SandboxChannel& out) {
             // The .def file's name is saved in both modes, written into the script in
             // ColdNight mode only.
             ui.click(ui.form.ColdNightSetup);
             ui.type(ui.form.DefFileConfig, kLongName);
             ui.click(ui.form.KrazeSetup);
             launch(ui, out);
         },
         {"Stream write error."},
         {{"kraze/kraze.cfg", std::nullopt}},
         {}},
        {"BotFileSaveOnAFullDisk",
         [](const GameDir& dir) { dir.write("kraze/bots/kpdm1.cfg", kOldBotFile); },
         {.dropPrivileges = false, .fileSizeLimit = 4096},
         saveBotFile("kpdm1", std::string(10000, 'y')),
         {"Stream write error."},
         {},
         {}},
        {"ReadOnlySettingsFile",
         [](const GameDir& dir) {
             dir.write("Quorvel.qvl", defaultSettings());
             makeReadOnly(dir / "Quorvel.qvl");
         },
         unprivileged,
         launch,
         {"Cannot create file Quorvel.qvl."},
         {{"kraze/kraze.cfg", std::nullopt}},
         {}},
        {"UnreadableSettingsFile",
         [](const GameDir& dir) {
             dir.write("Quorvel.qvl", defaultSettings());
             fs::permissions(dir / "Quorvel.qvl", fs::perms::none);
         },
         unprivileged,
         launch,
         {"Cannot open file Quorvel.qvl.", "Cannot open file Quorvel.qvl."},
         {{"kraze/kraze.cfg", std::nullopt}},
         {}},
        {"ReadOnlyBotFile",
         [](const GameDir& dir) {
             dir.write("kraze/bots/kpdm1.cfg", kOldBotFile);
             makeReadOnly(dir / "kraze/bots/kpdm1.cfg");
         },
         unprivileged,
         saveBotFile("kpdm1", "new text"),
         {"Cannot create file kpdm1.cfg."},
         {},
         {}},
        {"BotDirectoryNotWritable",
         [](const GameDir& dir) {
             fs::permissions(dir / "kraze", fs::perms::owner_read | fs::perms::owner_exec);
         },
         unprivileged,
         launch,
         {"File access denied."},
         {},
         {}},
        {"BotsFolderNotWritable",
         [](const GameDir& dir) {
             fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
         },
         unprivileged,
         loadBotFile("newbot"),
         {"File access denied."},
         {},
         {"memo bytes: 0"}},
    };
}

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.label;
}

class HostileGameDirectory : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileGameDirectory, ShowsTheErrorStaysHomeAndKeepsEveryFile) {
    const HostileCase& c = GetParam();
    if (c.sandbox.dropPrivileges || c.sandbox.fileSizeLimit)
        QUORVEL_POSIX_ONLY("a child process without root's rights or with a file-size limit");
    GameDir dir;
    c.prepare(dir);
    if (c.sandbox.dropPrivileges)
        shareWithSandbox(dir);
    const Tree before = snapshot(dir.path());

    const SandboxResult result = runInSandbox(c.sandbox, [&](SandboxChannel& out) {
        FormHarness ui(dir);
        c.act(ui, out);
        for (const std::string& error : ui.view.errors)
            out.send("error: " + error);
        out.send("directory: " + currentDirectory());
    });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();

    std::vector<std::string> expected = c.notes;
    for (const std::string& error : c.errors)
        expected.push_back("error: " + error);
    expected.push_back("directory: " + dir.path().string());
    EXPECT_EQ(result.messages, expected);

    const Tree now = snapshot(dir.path());
    for (const auto& [name, entry] : before) {
        if (c.written.count(name) != 0)
            continue;
        const auto found = now.find(name);
        ASSERT_NE(found, now.end()) << name << " is gone";
        EXPECT_TRUE(found->second == entry) << name << " changed";
    }
    for (const auto& [name, entry] : now) {
        const auto allowed = c.written.find(name);
        if (allowed == c.written.end()) {
            EXPECT_EQ(before.count(name), 1u) << name << " appeared";
            continue;
        }
        EXPECT_EQ(entry.type, 'f') << name;
        if (allowed->second) {
            EXPECT_EQ(entry.bytes, *allowed->second) << name;
        }
    }
    for (const auto& [name, bytes] : c.written) {
        EXPECT_EQ(now.count(name), 1u) << name << " was not written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileGameDirectory, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                             return std::string(param.param.label);
                         });

}  // namespace
}  // namespace quorvel::test
