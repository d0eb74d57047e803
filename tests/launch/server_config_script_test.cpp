// The server config script, row by row, written by WriteServerConfigScript into a temporary
// directory from hand-made settings.

#include "launch/server_config_script.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/fault_injection.h"
#include "support/expected_files.h"
#include "support/game_dir.h"
#include "support/system_errors.h"

namespace quorvel {
namespace {

using Lines = std::vector<std::string>;

std::string crlf(const Lines& lines) {
    return test::crlfLines(lines);
}

// The settings of a first start in Kraze mode.
LaunchSettings firstStart() {
    LaunchSettings settings;
    settings.DMType = "deathmatch 1";
    settings.Map = "kpdm1";
    settings.PlayerName = "Player";
    settings.KingpinDir = "D:\\Games\\Kingpin\\";
    settings.CurrentBot = "kraze";
    settings.KrazePfad = "kraze";
    settings.CNPfad = "cnbot";
    settings.Hostname = "Kingpin Host";
    settings.DefFile = "bot.def";
    settings.DMFrag = 50;
    settings.DMTime = 30;
    settings.LMSFrag = 5;
    settings.LMSTime = 30;
    settings.Cashlimit = 1000;
    settings.DMFlags = 16;
    settings.BotSkill = 4;
    settings.Cheats = 0;
    settings.RealMode = 0;
    settings.Hand = 0;
    settings.Crosshair = 1;
    settings.MaxClients = 16;
    settings.SaveSettings = 1;
    settings.BotMode = 1;
    return settings;
}

LaunchSettings coldNight() {
    LaunchSettings settings = firstStart();
    settings.BotMode = 0;
    settings.CurrentBot = "cnbot";
    return settings;
}

const Lines kKrazeScript = test::firstKrazeScript("D:\\Games\\Kingpin\\");
const Lines kColdNightScript = test::firstColdNightScript("D:\\Games\\Kingpin\\");

TEST(ServerConfigScript, FileNameFollowsTheBotMode) {
    EXPECT_EQ(scriptFileName(firstStart()), "kraze.cfg");
    EXPECT_EQ(scriptFileName(coldNight()), "cnbot.cfg");
}

TEST(ServerConfigScript, FirstStartInBothModes) {
    test::GameDir dir;
    WriteServerConfigScript(firstStart());
    ASSERT_EQ(kKrazeScript.size(), 29u);
    EXPECT_EQ(dir.read("kraze.cfg"), crlf(kKrazeScript));
    ASSERT_EQ(kColdNightScript.size(), 27u);
    WriteServerConfigScript(coldNight());
    EXPECT_EQ(dir.read("cnbot.cfg"), crlf(kColdNightScript));
}

// Each case changes the settings and says which lines of the first-start script change with it.
struct RowCase {
    const char* name;
    bool kraze;
    std::function<void(LaunchSettings&)> change;
    std::function<void(Lines&)> expect;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

void replace(Lines& lines, const std::string& from, const std::string& to) {
    for (std::string& line : lines) {
        if (line == from) {
            line = to;
            return;
        }
    }
    FAIL() << "no line " << from;
}

class ScriptRows : public testing::TestWithParam<RowCase> {};

TEST_P(ScriptRows, WritesExactBytes) {
    const RowCase& row = GetParam();
    test::GameDir dir;
    LaunchSettings settings = row.kraze ? firstStart() : coldNight();
    row.change(settings);
    Lines expected = row.kraze ? kKrazeScript : kColdNightScript;
    row.expect(expected);
    WriteServerConfigScript(settings);
    EXPECT_EQ(dir.read(scriptFileName(settings)), crlf(expected));
}

const RowCase kRowCases[] = {
    {"TeamplayAddsDeathmatchRow", true, [](LaunchSettings& s) { s.DMType = "teamplay 1"; },
     [](Lines& l) {
         replace(l, "set deathmatch 1", "set teamplay 1");
         l.insert(l.begin() + 8, "set deathmatch 1");
     }},
    {"TeamplayInColdNight", false, [](LaunchSettings& s) { s.DMType = "teamplay 1"; },
     [](Lines& l) {
         replace(l, "set deathmatch 1", "set teamplay 1");
         l.insert(l.begin() + 8, "set deathmatch 1");
     }},
    {"LastManStandingSingleRow", true, [](LaunchSettings& s) { s.DMType = "deathmatch 2"; },
     [](Lines& l) { replace(l, "set deathmatch 1", "set deathmatch 2"); }},
    {"TeamplayComparedExactly", true, [](LaunchSettings& s) { s.DMType = "Teamplay 1"; },
     [](Lines& l) { replace(l, "set deathmatch 1", "set Teamplay 1"); }},
    {"TeamplayWithTrailingBlankIsOtherText", true,
     [](LaunchSettings& s) { s.DMType = "teamplay 1 "; },
     [](Lines& l) { replace(l, "set deathmatch 1", "set teamplay 1 "); }},
    {"OtherGameModeTextVerbatim", true, [](LaunchSettings& s) { s.DMType = "deathmatch 3"; },
     [](Lines& l) { replace(l, "set deathmatch 1", "set deathmatch 3"); }},
    {"EmptyGameMode", true, [](LaunchSettings& s) { s.DMType = ""; },
     [](Lines& l) { replace(l, "set deathmatch 1", "set "); }},
    {"EmptyNamesGiveTwoQuotes", true,
     [](LaunchSettings& s) {
         s.PlayerName = "";
         s.Hostname = "";
     },
     [](Lines& l) {
         replace(l, "set name \"Player\"", "set name \"\"");
         replace(l, "set hostname \"Kingpin Host\"", "set hostname \"\"");
     }},
    {"QuotesInNamesBecomeSingleQuotes", true,
     [](LaunchSettings& s) {
         s.PlayerName = "\"Big\" Al";
         s.Hostname = "Al's \"\" den";
     },
     [](Lines& l) {
         replace(l, "set name \"Player\"", "set name \"'Big' Al\"");
         replace(l, "set hostname \"Kingpin Host\"", "set hostname \"Al's '' den\"");
     }},
    {"QuoteInDefFileBecomesSingleQuote", false,
     [](LaunchSettings& s) { s.DefFile = "my\"bot.def"; },
     [](Lines& l) { l.back() = "\"sv\" \"loadbot\" \"my'bot.def\""; }},
    {"OtherBytesOfNamesVerbatim", true,
     [](LaunchSettings& s) {
         s.PlayerName = " \xe4;\\ ";
         s.Hostname = "a;b\tc";
     },
     [](Lines& l) {
         replace(l, "set name \"Player\"", "set name \" \xe4;\\ \"");
         replace(l, "set hostname \"Kingpin Host\"", "set hostname \"a;b\tc\"");
     }},
    {"BlankMapEndsWithTwoBlanks", true, [](LaunchSettings& s) { s.Map = " "; },
     [](Lines& l) { replace(l, "map kpdm1", "map  "); }},
    {"MapVerbatim", true, [](LaunchSettings& s) { s.Map = "team_sr 'x'"; },
     [](Lines& l) { replace(l, "map kpdm1", "map team_sr 'x'"); }},
    {"NumbersFromTheirOwnFields", true,
     [](LaunchSettings& s) {
         s.MaxClients = 1;
         s.DMFlags = 2;
         s.LMSFrag = 3;
         s.LMSTime = 4;
         s.DMTime = 5;
         s.DMFrag = 6;
         s.Cashlimit = 7;
         s.RealMode = 8;
         s.Cheats = 9;
         s.BotSkill = 10;
         s.Hand = 11;
         s.Crosshair = 12;
     },
     [](Lines& l) {
         replace(l, "set maxclients 16", "set maxclients 1");
         replace(l, "set dmflags 16", "set dmflags 2");
         replace(l, "set lms_frags 5", "set lms_frags 3");
         replace(l, "set lms_secs 30", "set lms_secs 4");
         replace(l, "set timelimit 30", "set timelimit 5");
         replace(l, "set fraglimit 50", "set fraglimit 6");
         replace(l, "set cashlimit 1000", "set cashlimit 7");
         replace(l, "set dm_realmode 0", "set dm_realmode 8");
         replace(l, "set cheats 0", "set cheats 9");
         replace(l, "set bot_skill 4", "set bot_skill 10");
         replace(l, "set hand 0", "set hand 11");
         replace(l, "set crosshair 1", "set crosshair 12");
     }},
    {"NegativeAndExtremeNumbers", true,
     [](LaunchSettings& s) {
         s.MaxClients = -3;
         s.DMFlags = -2147483647 - 1;
         s.Cashlimit = 2147483647;
         s.Hand = -1;
     },
     [](Lines& l) {
         replace(l, "set maxclients 16", "set maxclients -3");
         replace(l, "set dmflags 16", "set dmflags -2147483648");
         replace(l, "set cashlimit 1000", "set cashlimit 2147483647");
         replace(l, "set hand 0", "set hand -1");
     }},
    {"BotSkillOnlyInKraze", false, [](LaunchSettings& s) { s.BotSkill = 9; }, [](Lines&) {}},
    {"BotDirectoryOfTheMode", true,
     [](LaunchSettings& s) {
         s.KrazePfad = "mybots";
         s.CNPfad = "other";
         s.KingpinDir = "/games/kp/";
     },
     [](Lines& l) {
         replace(l, "// Bot directory: kraze", "// Bot directory: mybots");
         replace(l, "// Kingpin directory: D:\\Games\\Kingpin\\",
                 "// Kingpin directory: /games/kp/");
     }},
    {"ColdNightBotDirectory", false, [](LaunchSettings& s) { s.KrazePfad = "mybots"; },
     [](Lines&) {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScriptRows, testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& row) { return row.param.name; });

TEST(ServerConfigScript, LongerExistingFileIsCutToTheNewContent) {
    test::GameDir dir;
    const std::string old(10000, 'x');
    dir.write("kraze.cfg", old);
    WriteServerConfigScript(firstStart());
    EXPECT_EQ(dir.read("kraze.cfg"), crlf(kKrazeScript));
}

// Texts that would let the console read more than the one command they belong to.
struct RefusedCase {
    const char* name;
    bool map;  // else the game mode
    std::string text;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedTexts : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTexts, NothingIsWritten) {
    const RefusedCase& refused = GetParam();
    LaunchSettings settings = firstStart();
    (refused.map ? settings.Map : settings.DMType) = refused.text;
    const std::string expected =
        (refused.map ? "Invalid map name: " : "Invalid game mode: ") + refused.text;

    {
        test::GameDir dir;
        try {
            WriteServerConfigScript(settings);
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            ADD_FAILURE() << "I/O error " << error.what();
        } catch (const AppError& error) {
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_FALSE(dir.exists("kraze.cfg")) << "file created";
    }
    {
        test::GameDir dir;
        dir.write("kraze.cfg", "old script\r\n");
        EXPECT_THROW(WriteServerConfigScript(settings), AppError);
        EXPECT_EQ(dir.read("kraze.cfg"), "old script\r\n");
    }
}

const RefusedCase kRefusedCases[] = {
    {"MapSemicolon", true, "kpdm1;quit"},
    {"MapQuote", true, "a\"b"},
    {"MapCarriageReturn", true, "kpdm1\rquit"},
    {"MapLineFeed", true, "kpdm1\nquit"},
    {"MapLoneSemicolon", true, ";"},
    {"ModeSemicolon", false, "deathmatch 1;quit"},
    {"ModeQuote", false, "a\"b"},
    {"ModeCarriageReturn", false, "deathmatch 1\r"},
    {"ModeLineFeed", false, "\ndeathmatch 1"},
};

INSTANTIATE_TEST_SUITE_P(Texts, RefusedTexts, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& row) {
                             return row.param.name;
                         });

TEST(ServerConfigScript, ScriptNameTakenByDirectoryIsAccessDenied) {
    test::GameDir dir;
    std::filesystem::create_directory(dir / "kraze.cfg");
    try {
        WriteServerConfigScript(firstStart());
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_STREQ(error.what(), "File access denied");
    }
}

// Each step of the write that the system can fail: the error carries the step's code, and nothing
// after the failing step reaches the file.
class ScriptStepFailure : public testing::Test {
protected:
    void TearDown() override { faults::disarm(); }

    static int codeOfFailure() {
        try {
            WriteServerConfigScript(firstStart());
        } catch (const IoError& error) {
            return error.code();
        }
        return 0;
    }
};

TEST_F(ScriptStepFailure, CreateFails) {
    test::GameDir dir;
    faults::arm(1, test::failure::accessDenied, faults::Call::Open);
    EXPECT_EQ(codeOfFailure(), 5);
    EXPECT_TRUE(faults::fired());
    EXPECT_FALSE(dir.exists("kraze.cfg"));
}

TEST_F(ScriptStepFailure, EachLineFailsWithNothingAfterIt) {
    for (std::size_t failing = 1; failing <= kKrazeScript.size(); ++failing) {
        SCOPED_TRACE("failing line " + std::to_string(failing));
        test::GameDir dir;
        faults::arm(static_cast<long>(failing), test::failure::diskFull, faults::Call::Write);
        EXPECT_EQ(codeOfFailure(), 112);
        EXPECT_TRUE(faults::fired());
        const Lines before(kKrazeScript.begin(),
                           kKrazeScript.begin() + static_cast<std::ptrdiff_t>(failing - 1));
        EXPECT_EQ(dir.read("kraze.cfg"), crlf(before));
    }
}

TEST_F(ScriptStepFailure, CloseFails) {
    test::GameDir dir;
    faults::arm(1, test::failure::busy, faults::Call::Close);
    EXPECT_EQ(codeOfFailure(), 32);
    EXPECT_TRUE(faults::fired());
}

}  // namespace
}  // namespace quorvel
