// The server config script, row by row, written by WriteServerConfigScript into a temporary
// directory from hand-made settings.

#include "launch/server_config_script.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/fault_injection.h"
#include "support/expected_files.h"
#include "support/first_start.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "support/system_errors.h"

namespace quorvel {
namespace {

using Lines = std::vector<std::string>;

// A directory iterator gives its entries in no fixed order, so the names are sorted to compare as
// a plain list. The tests use it to find temporary files that a write left behind.
Lines entriesOf(const std::filesystem::path& folder) {
    Lines names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string crlf(const Lines& lines) {
    return test::crlfLines(lines);
}

// The settings of a first start in Kraze mode.
LaunchSettings firstStart() {
    return test::firstStartSettings();
}

// BotMode 0 and "cnbot" are set as a pair, and everything else stays as on a first start, so the
// two modes' scripts differ by the mode alone.
LaunchSettings coldNight() {
    LaunchSettings settings = firstStart();
    settings.BotMode = 0;
    settings.CurrentBot = "cnbot";
    return settings;
}

// The directory here has to match KingpinDir in firstStart(), as the script repeats it in a
// comment line. Tests that alter lines work on copies of these two.
const Lines kKrazeScript = test::firstKrazeScript("D:\\Games\\Kingpin\\");
const Lines kColdNightScript = test::firstColdNightScript("D:\\Games\\Kingpin\\");

// The name comes from the settings alone, without a file or directory, so other tests can use it
// to find the script they have just written.
TEST(ServerConfigScript, FileNameFollowsTheBotMode) {
    EXPECT_EQ(scriptFileName(firstStart()), "kraze.cfg");
    EXPECT_EQ(scriptFileName(coldNight()), "cnbot.cfg");
}

// WriteServerConfigScript writes into the current directory, so both scripts land side by side in
// `dir` under their own names.
TEST(ServerConfigScript, FirstStartInBothModes) {
    test::GameDir dir;
    WriteServerConfigScript(firstStart());
    // Pins the length of the shared expected text, so a line lost or added there is noticed here
    // before the bytes are compared. The Cold Night script is two lines shorter.
    ASSERT_EQ(kKrazeScript.size(), 29u);
    EXPECT_EQ(dir.read("kraze.cfg"), crlf(kKrazeScript));
    ASSERT_EQ(kColdNightScript.size(), 27u);
    WriteServerConfigScript(coldNight());
    EXPECT_EQ(dir.read("cnbot.cfg"), crlf(kColdNightScript));
}

// Each case changes the settings and says which lines of the first-start script change with it.
struct RowCase {
    const char* name;
    // Picks both the starting settings and the script they are compared with, so the two always
    // belong to the same mode.
    bool kraze;
    std::function<void(LaunchSettings&)> change;
    // Gets the unchanged script and edits it to the expected one; an empty body says that the
    // change in the settings must not show.
    std::function<void(Lines&)> expect;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

// The whole line has to match, so "set maxclients 1" does not find "set maxclients 16". FAIL()
// leaves this helper alone: the test goes on and compares with the unchanged lines.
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
    // A copy, so the edits of one row do not reach the next.
    Lines expected = row.kraze ? kKrazeScript : kColdNightScript;
    row.expect(expected);
    WriteServerConfigScript(settings);
    // The name is taken from the changed settings, so it follows the mode. The comparison covers
    // every byte, line ends included.
    EXPECT_EQ(dir.read(scriptFileName(settings)), crlf(expected));
}

const RowCase kRowCases[] = {
    {"TeamplayAddsDeathmatchRow", true, [](LaunchSettings& s) { s.DMType = "teamplay 1"; },
     [](Lines& l) {
         replace(l, "set deathmatch 1", "set teamplay 1");
         // Index 8 makes this the ninth line. The replacement comes first, while "set deathmatch
         // 1" still stands in the script once; after the insertion the search could hit the new
         // line instead.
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
         // Each double quote turns into one single quote, since it would otherwise end the quoted
         // value early. `"Big" Al` becomes `'Big' Al`, with the outer quotes still those of the
         // command.
         replace(l, "set name \"Player\"", "set name \"'Big' Al\"");
         replace(l, "set hostname \"Kingpin Host\"", "set hostname \"Al's '' den\"");
     }},
    {"QuoteInDefFileBecomesSingleQuote", false,
     [](LaunchSettings& s) { s.DefFile = "my\"bot.def"; },
     [](Lines& l) { l.back() = "\"sv\" \"loadbot\" \"my'bot.def\""; }},
    {"OtherBytesOfNamesVerbatim", true,
     [](LaunchSettings& s) {
         // Blanks at the ends, "//", "$" and braces have to pass unchanged, as they stand inside
         // quotes.
         s.PlayerName = " $a // {~} ";
         s.Hostname = "a+b-c  'd'";
     },
     [](Lines& l) {
         replace(l, "set name \"Player\"", "set name \" $a // {~} \"");
         replace(l, "set hostname \"Kingpin Host\"", "set hostname \"a+b-c  'd'\"");
     }},
    {"BlankMapEndsWithTwoBlanks", true, [](LaunchSettings& s) { s.Map = " "; },
     [](Lines& l) { replace(l, "map kpdm1", "map  "); }},
    {"MapVerbatim", true, [](LaunchSettings& s) { s.Map = "  team_sr'x' "; },
     [](Lines& l) { replace(l, "map kpdm1", "map   team_sr'x' "); }},
    {"NumbersFromTheirOwnFields", true,
     [](LaunchSettings& s) {
         // Twelve different values, so two swapped fields cannot go unnoticed. The defaults would
         // hide it: maxclients and dmflags are both 16, lms_secs and timelimit both 30.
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
         // The smallest 32-bit int is written as a subtraction because 2147483648 does not fit an
         // int before the minus sign is applied.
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
         // Both modes' directories are changed. The Kraze script has to take "mybots", and "other"
         // may not show up in it.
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
    // Far longer than the script, so a write over the start of the file without cutting it would
    // leave a tail of "x".
    const std::string old(10000, 'x');
    dir.write("kraze.cfg", old);
    WriteServerConfigScript(firstStart());
    EXPECT_EQ(dir.read("kraze.cfg"), crlf(kKrazeScript));
}

// Texts that would let the console read more than the one command they belong to.
enum class Field { Map, Mode, Host, Player, DefFile };

struct RefusedCase {
    const char* name;
    Field field;
    // Appears unchanged at the end of the expected message, line breaks included.
    std::string text;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

// The settings holding the refused text, and the error that names it.
struct Refusal {
    LaunchSettings settings;
    std::string message;
    // The file that must not be created or, if it is there already, must not change.
    std::string scriptName;
};

// Turns a row into full settings and the exact message. "kpdm1;quit" as the map gives "Invalid map
// name: kpdm1;quit". All other fields keep their first-start values, so just the one text can be
// the reason for the refusal.
Refusal refusalOf(const RefusedCase& refused) {
    Refusal r{firstStart(), {}, "kraze.cfg"};
    switch (refused.field) {
        case Field::Map:
            r.settings.Map = refused.text;
            r.message = "Invalid map name: ";
            break;
        case Field::Mode:
            r.settings.DMType = refused.text;
            r.message = "Invalid game mode: ";
            break;
        case Field::Host:
            r.settings.Hostname = refused.text;
            r.message = "Invalid host name: ";
            break;
        case Field::Player:
            r.settings.PlayerName = refused.text;
            r.message = "Invalid player name: ";
            break;
        case Field::DefFile:
            // Only ColdNight mode writes the .def file's name.
            r.settings.BotMode = 0;
            r.settings.CurrentBot = "cnbot";
            r.settings.DefFile = refused.text;
            r.message = "Invalid file name: ";
            r.scriptName = "cnbot.cfg";
            break;
    }
    r.message += refused.text;
    return r;
}

class RefusedTexts : public testing::TestWithParam<RefusedCase> {};

// Runs the same refusal twice, first in a directory without a script and then over an old one,
// because a file that is opened before the texts are checked could be created in one case and
// emptied in the other.
TEST_P(RefusedTexts, NothingIsWritten) {
    const Refusal refusal = refusalOf(GetParam());
    {
        test::GameDir dir;
        try {
            WriteServerConfigScript(refusal.settings);
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            // A refusal has to come from checking the text, not from the file system. This handler
            // stands before the one for AppError so that an I/O error is told apart from a
            // refusal.
            ADD_FAILURE() << "I/O error " << error.what();
        } catch (const AppError& error) {
            EXPECT_EQ(error.what(), refusal.message);
        }
        EXPECT_FALSE(dir.exists(refusal.scriptName)) << "file created";
    }
    {
        test::GameDir dir;
        dir.write(refusal.scriptName, "old script\r\n");
        // The old script has to survive, so the check of the texts must be finished before
        // anything touches the file.
        EXPECT_THROW(WriteServerConfigScript(refusal.settings), AppError);
        EXPECT_EQ(dir.read(refusal.scriptName), "old script\r\n");
    }
}

// Map and mode are written without quotes, so a semicolon or a quote is refused there as well as a
// line break. For host, player and .def file, which are written in quotes, the rows hold line
// breaks alone.
const RefusedCase kRefusedCases[] = {
    {"MapSemicolon", Field::Map, "kpdm1;quit"},
    {"MapQuote", Field::Map, "a\"b"},
    {"MapCarriageReturn", Field::Map, "kpdm1\rquit"},
    {"MapLineFeed", Field::Map, "kpdm1\nquit"},
    {"MapLoneSemicolon", Field::Map, ";"},
    {"ModeSemicolon", Field::Mode, "deathmatch 1;quit"},
    {"ModeQuote", Field::Mode, "a\"b"},
    {"ModeCarriageReturn", Field::Mode, "deathmatch 1\r"},
    {"ModeLineFeed", Field::Mode, "\ndeathmatch 1"},
    {"HostCarriageReturn", Field::Host, "Host\rexec evil.cfg"},
    {"HostLineFeed", Field::Host, "Host\nexec evil.cfg"},
    {"HostCrLf", Field::Host, "Host\r\nexec evil.cfg"},
    {"HostOnlyALineFeed", Field::Host, "\n"},
    {"PlayerCarriageReturn", Field::Player, "P\rexec evil.cfg"},
    {"PlayerLineFeed", Field::Player, "P\nexec evil.cfg"},
    {"PlayerCrLf", Field::Player, "P\r\nexec evil.cfg"},
    {"PlayerTrailingLineFeed", Field::Player, "P\n"},
    {"DefFileCarriageReturn", Field::DefFile, "bot.def\rexec evil.cfg"},
    {"DefFileLineFeed", Field::DefFile, "bot.def\nexec evil.cfg"},
    {"DefFileCrLf", Field::DefFile, "bot.def\r\nexec evil.cfg"},
};

INSTANTIATE_TEST_SUITE_P(Texts, RefusedTexts, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& row) {
                             return row.param.name;
                         });

// Inside the quotes a ";" or a quote is harmless text of the value (a quote becomes "'"), and
// Kraze mode never writes the .def file's name, so none of these is refused.
TEST(ServerConfigScript, QuotedValuesMayHoldWhatOnlyBreaksUnquotedOnes) {
    test::GameDir dir;
    LaunchSettings settings = firstStart();
    settings.Hostname = "Host // quit $x";
    settings.PlayerName = "a\"b";
    settings.DefFile = "bot.def\nexec evil.cfg";
    WriteServerConfigScript(settings);
    const std::string script = dir.read("kraze.cfg");
    EXPECT_NE(script.find("set hostname \"Host // quit $x\"\r\n"), std::string::npos);
    EXPECT_NE(script.find("set name \"a'b\"\r\n"), std::string::npos);
    // "evil" occurs in the .def file's name and nowhere else in these settings, so its absence
    // shows that Kraze mode left that value out.
    EXPECT_EQ(script.find("evil"), std::string::npos);
}

// A directory of the script's name makes the write fail in the real file system, with no fault
// armed. The caller has to see code 5 with its own text and not a general I/O message.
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
    // Runs even when a check in the test has failed, so a fault that is still armed cannot hit the
    // next test.
    void TearDown() override { faults::disarm(); }

    // Gives 0 when the write succeeds, which none of the expected codes equals. An exception other
    // than IoError is not caught and fails the test.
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
    // Proves that the error came from the armed fault and that the write really passed through
    // this call.
    EXPECT_TRUE(faults::fired());
    EXPECT_FALSE(dir.exists("kraze.cfg"));
}

// A full disk at any write: "I/O error 112", and the old script stays whole (or there is none).
TEST_F(ScriptStepFailure, FullDiskLeavesTheOldScriptWhole) {
    for (const bool hadOne : {false, true}) {
        SCOPED_TRACE(hadOne ? "old script" : "no script");
        // A new directory for each pass, so the script of one pass cannot be taken for that of the
        // other.
        test::GameDir dir;
        if (hadOne)
            dir.write("kraze.cfg", "// the last launch's script\r\n");
        // Armed after the old script is in place, so that the fault meets the write of the new
        // one.
        faults::arm(1, test::failure::diskFull, faults::Call::Write);
        EXPECT_EQ(codeOfFailure(), 112);
        EXPECT_TRUE(faults::fired());
        if (hadOne) {
            EXPECT_EQ(dir.read("kraze.cfg"), "// the last launch's script\r\n");
        } else {
            EXPECT_FALSE(dir.exists("kraze.cfg"));
        }
        // The full listing also catches a temporary file that the failed write left behind. cnbot
        // and kraze come with every new game directory.
        const Lines expected =
            hadOne ? Lines{"cnbot", "kraze", "kraze.cfg"} : Lines{"cnbot", "kraze"};
        EXPECT_EQ(entriesOf(dir.path()), expected);
    }
}

// The same with a real file-size limit: the write fails part-way in the system.
TEST(ServerConfigScript, FileSizeLimitLeavesTheOldScriptWhole) {
    QUORVEL_POSIX_ONLY("a file-size limit");
    test::GameDir dir;
    dir.write("kraze.cfg", "// the last launch's script\r\n");
    // The limit holds for a whole process, so the write runs in a sandbox of its own and sends
    // back the text of its error. The script is longer than the limit, so it cannot be written in
    // full.
    const test::SandboxResult result = test::runInSandbox(
        test::SandboxOptions().limitFileSize(100), [](test::SandboxChannel& out) {
            out.send(test::errorTextOf([] { WriteServerConfigScript(firstStart()); }));
        });
    // Going over a POSIX file-size limit can end a process by signal. The error text counts only
    // if the writer lived to report it, so this is checked first.
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, Lines{"I/O error 112"});
    EXPECT_EQ(dir.read("kraze.cfg"), "// the last launch's script\r\n");
}

// A failed close has to be reported like a failed write, here as code 32, since a system may
// report at closing that the data did not get through.
TEST_F(ScriptStepFailure, CloseFails) {
    test::GameDir dir;
    faults::arm(1, test::failure::busy, faults::Call::Close);
    EXPECT_EQ(codeOfFailure(), 32);
    EXPECT_TRUE(faults::fired());
}

// A launch killed while it writes the script, or two launches at once, leave the game a whole
// script: the old one or a new one, never a cut or a mix. Each round kills two writers that
// race each other with scripts of different lengths at a random moment.
TEST(ServerConfigScript, KilledOrRacingWritersLeaveAWholeScript) {
    QUORVEL_POSIX_ONLY("writers in forked children killed at a random moment");
#ifndef _WIN32
    test::GameDir dir;
    LaunchSettings shortOne = firstStart();
    LaunchSettings longOne = firstStart();
    // The game directory's comment line is the one text of any length the game takes.
    longOne.KingpinDir = std::string(300000, 'k');
    WriteServerConfigScript(shortOne);
    // Both whole scripts are read back before the race starts; every later round is compared with
    // these two.
    const std::string shortScript = dir.read("kraze.cfg");
    WriteServerConfigScript(longOne);
    const std::string longScript = dir.read("kraze.cfg");
    // The fixed seed repeats the same series of waiting times in each run, though the processes'
    // own timing still varies.
    std::mt19937 random(12345);
    int cut = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t writers[2];
        for (int i = 0; i < 2; ++i) {
            writers[i] = ::fork();
            ASSERT_GE(writers[i], 0);
            if (writers[i] == 0) {
                // A child never leaves this loop by itself: it is killed, or it ends by _exit. It
                // therefore cannot go on into the rest of the test.
                for (;;) {
                    try {
                        // The two writers start with opposite scripts, so a short and a long one
                        // are likely to be under way at the same time.
                        WriteServerConfigScript(i == 0 ? shortOne : longOne);
                        WriteServerConfigScript(i == 0 ? longOne : shortOne);
                    } catch (...) {
                        // Ends the child at once, without the exit handlers and buffered output it
                        // got from the parent by fork. An ordinary exit is what the parent's
                        // WIFSIGNALED check takes for a failed writer.
                        _exit(3);
                    }
                }
            }
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(200, 20000)(random)));
        // Both are killed before either is waited for, so the second does not go on writing alone
        // and repair what the first left.
        for (const pid_t writer : writers)
            ::kill(writer, SIGKILL);
        // Waiting also makes sure that both writers are gone before the script is read, so no
        // write can change it during the check.
        for (const pid_t writer : writers) {
            int status = 0;
            ::waitpid(writer, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "a writer failed in round " << round;
        }
        const std::string script = dir.read("kraze.cfg");
        // Either whole script will do, as it is open which writer was last. Bad rounds are counted
        // and reported once, after all 60.
        if (script != shortScript && script != longScript)
            ++cut;
    }
    EXPECT_EQ(cut, 0) << "rounds that left a cut or mixed script";
    // The killed writers' temporary files go with the next launch.
    WriteServerConfigScript(shortOne);
    // Sixty rounds of killed writers may leave temporary files behind; after one undisturbed write
    // the listing has to be the same as after a first launch.
    EXPECT_EQ(entriesOf(dir.path()), (Lines{"cnbot", "kraze", "kraze.cfg"}));
    EXPECT_EQ(dir.read("kraze.cfg"), shortScript);
#endif
}

}  // namespace
}  // namespace quorvel
