// What the game really gets: every class of byte and the edges of each value the game reads,
// through the real script writer and the real game command line, read back by a stand-in of
// the engine's own rules. A value is either refused with its field's message before anything
// is written, or reaches the game exactly as typed (a double quote in a name as "'").
// The table is printed as it is checked: launch_tests --gtest_filter='GameRules.*'.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "launch/game_command.h"
#include "launch/server_config_script.h"
#include "platform/app_error.h"
#include "settings/game_rules.h"
#include "support/first_start.h"
#include "support/game_dir.h"
#include "support/game_engine.h"

namespace quorvel {
namespace {

namespace engine = test::engine;

enum class Field { Host, Player, Map, BotDirectory };

const char* nameOf(Field field) {
    switch (field) {
        case Field::Host:
            return "host name";
        case Field::Player:
            return "player name";
        case Field::Map:
            return "map";
        case Field::BotDirectory:
            return "bot directory";
    }
    return "?";
}

struct Row {
    Field field;
    std::string value;
    // What the game gets, or nullopt: refused with the field's message.
    std::optional<std::string> gets;
    // Refused although this engine stand-in would take it: the map's byte 127, which the
    // console takes but no Windows map file is named with.
    bool stricterThanTheGame = false;
};

LaunchSettings firstStart() {
    return test::firstStartSettings();
}

LaunchSettings settingsWith(const Row& row) {
    LaunchSettings settings = firstStart();
    switch (row.field) {
        case Field::Host:
            settings.Hostname = row.value;
            break;
        case Field::Player:
            settings.PlayerName = row.value;
            break;
        case Field::Map:
            settings.Map = row.value;
            break;
        case Field::BotDirectory:
            settings.KrazePfad = row.value;
            break;
    }
    return settings;
}

std::string messageOf(const Row& row) {
    switch (row.field) {
        case Field::Host:
            return "Invalid host name: " + row.value;
        case Field::Player:
            return "Invalid player name: " + row.value;
        case Field::Map:
            return "Invalid map name: " + row.value;
        case Field::BotDirectory:
            return "Invalid bot directory: " + row.value;
    }
    return {};
}

// The value of `set NAME "..."` as the game keeps it, or nullopt when it keeps none.
std::optional<std::string> infoVariable(const std::vector<engine::Words>& commands,
                                        const std::string& name) {
    std::optional<std::string> value;
    for (const engine::Words& words : commands) {
        if (words.size() == 3 && words[0] == "set" && words[1] == name)
            value = engine::infoValue(words[2]);
        else if (words.size() >= 2 && words[0] == "set" && words[1] == name)
            value = std::nullopt;  // "set" with more words than a value is another command
    }
    return value;
}

// The map the game starts from the script's commands: the first word after "map" (none: the
// command without a map, ""); nullopt when the script runs no "map" command or another command
// after it.
std::optional<std::string> startedMap(const std::vector<engine::Words>& commands) {
    std::optional<std::string> map;
    for (const engine::Words& words : commands) {
        if (map)
            return std::nullopt;
        if (!words.empty() && words[0] == "map")
            map = words.size() == 1 ? "" : words[1];
    }
    return map;
}

// What the game makes of a script's text for the row's field.
std::optional<std::string> scriptGives(Field field, const std::string& script) {
    const std::vector<engine::Words> commands = engine::consoleCommands(script);
    switch (field) {
        case Field::Host:
            return infoVariable(commands, "hostname");
        case Field::Player:
            return infoVariable(commands, "name");
        case Field::Map:
            return startedMap(commands);
        case Field::BotDirectory:
            break;
    }
    return std::nullopt;
}

// The game directory the game takes from its command line, and that it then runs
// "exec kraze.cfg": nullopt otherwise.
std::optional<std::string> commandLineGives(const std::string& parameters) {
    const std::vector<engine::Words> commands =
        engine::consoleCommands(engine::lateCommands(engine::commandLineWords(parameters)));
    if (commands.size() != 2 || commands[0].size() != 2 || commands[0][0] != "game" ||
        commands[1] != engine::Words{"exec", "kraze.cfg"}) {
        return std::nullopt;
    }
    return engine::gameDirectory(commands[0][1]);
}

// The line the script would hold for the row's value if nothing refused it.
std::string unrefusedScriptLine(const Row& row) {
    switch (row.field) {
        case Field::Host:
            return "set hostname " + quotedConsoleValue(row.value) + "\r\n";
        case Field::Player:
            return "set name " + quotedConsoleValue(row.value) + "\r\n";
        case Field::Map:
            return "map " + row.value + "\r\n";
        case Field::BotDirectory:
            break;
    }
    return {};
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            text += escape;
        } else {
            text += c;
        }
    }
    return "[" + text + "]";
}

std::string shownOrNothing(const std::optional<std::string>& value) {
    return value ? shown(*value) : "nothing";
}

const std::string k63(63, 'a');
const std::string k64(64, 'a');

std::vector<Row> rows() {
    std::vector<Row> table;
    // Host name and player name: the same rules, each field checked on its own.
    for (const Field field : {Field::Host, Field::Player}) {
        const std::vector<Row> names = {
            {field, "Kingpin Host", "Kingpin Host"},
            {field, "", ""},
            {field, " a  b ", " a  b "},
            {field, "say \"hi\"", "say 'hi'"},
            {field, "a+b-c $x // y", "a+b-c $x // y"},
            {field, "!#%&'()*,./:<=>?@[]^_`{|}~", "!#%&'()*,./:<=>?@[]^_`{|}~"},
            {field, k63, k63},
            {field, k64, std::nullopt},
            {field, "a;b", std::nullopt},
            {field, "back\\slash", std::nullopt},
            {field, "tab\tbed", std::nullopt},
            {field, "\x01", std::nullopt},
            {field, "line\nbreak", std::nullopt},
            {field, "H\xF6st", std::nullopt},
            {field, "del\x7F", std::nullopt},
            {field, "\x80", std::nullopt},
            {field, "\xFF", std::nullopt},
        };
        table.insert(table.end(), names.begin(), names.end());
    }
    const std::vector<Row> others = {
        {Field::Map, "kpdm1", "kpdm1"},
        {Field::Map, " ", ""},
        {Field::Map, "   ", ""},
        {Field::Map, " team_sr  ", "team_sr"},
        {Field::Map, "a+b-c", "a+b-c"},
        {Field::Map, "dm'1'", "dm'1'"},
        {Field::Map, "x//y", "x//y"},
        {Field::Map, "dm 1", std::nullopt},
        {Field::Map, "dm\t1", std::nullopt},
        {Field::Map, "kpdm1\t", std::nullopt},
        {Field::Map, "dm;city", std::nullopt},
        {Field::Map, "say \"hi\"", std::nullopt},
        {Field::Map, "\"kpdm1\"", std::nullopt},
        {Field::Map, "//kpdm1", std::nullopt},
        {Field::Map, " //kpdm1", std::nullopt},
        {Field::Map, "$map", std::nullopt},
        {Field::Map, "b\xF6tz", std::nullopt},
        {Field::Map, "a\x7F", std::nullopt, true},
        {Field::Map, "kpdm1\nquit", std::nullopt},
        {Field::BotDirectory, "kraze", "kraze"},
        {Field::BotDirectory, "my bots", "my bots"},
        {Field::BotDirectory, "a b c", "a b c"},
        {Field::BotDirectory, " kraze", " kraze"},
        {Field::BotDirectory, "kraze ", "kraze "},
        {Field::BotDirectory, "$x", std::nullopt},
        {Field::BotDirectory, "it's_(1)!", "it's_(1)!"},
        {Field::BotDirectory, k63, k63},
        {Field::BotDirectory, k64, std::nullopt},
        {Field::BotDirectory, "", std::nullopt},
        {Field::BotDirectory, "my  bots", std::nullopt},
        {Field::BotDirectory, "kraze-2", std::nullopt},
        {Field::BotDirectory, "kraze+2", std::nullopt},
        {Field::BotDirectory, "my\"bots", std::nullopt},
        {Field::BotDirectory, "a;b", std::nullopt},
        {Field::BotDirectory, "bots/kraze", std::nullopt},
        {Field::BotDirectory, "..\\kraze", std::nullopt},
        {Field::BotDirectory, "kraze\\bots", std::nullopt},
        {Field::BotDirectory, "c:kraze", std::nullopt},
        {Field::BotDirectory, "..", std::nullopt},
        {Field::BotDirectory, "a..b", std::nullopt},
        {Field::BotDirectory, "b\xF6tz", std::nullopt},
        {Field::BotDirectory, "tab\tbed", std::nullopt},
        {Field::BotDirectory, "del\x7F", std::nullopt},
    };
    table.insert(table.end(), others.begin(), others.end());
    return table;
}

// The outcome of the program's own Launch steps for the row: the refusal's message, or what the
// engine stand-in reads from the script written or the parameters made.
struct Outcome {
    std::optional<std::string> refusal;
    std::optional<std::string> gets;
};

Outcome launchOutcome(const Row& row) {
    const LaunchSettings settings = settingsWith(row);
    Outcome outcome;
    try {
        if (row.field == Field::BotDirectory) {
            outcome.gets = commandLineGives(gameStartRequest(settings).parameters);
        } else {
            const test::GameDir dir;
            WriteServerConfigScript(settings);
            outcome.gets = scriptGives(row.field, dir.read("kraze.cfg"));
        }
    } catch (const IoError& error) {
        ADD_FAILURE() << "I/O error " << error.what();
    } catch (const AppError& error) {
        outcome.refusal = error.what();
    }
    return outcome;
}

// What the user means the game to get: a map without the blanks at its ends, which the console
// drops; a name with its double quotes as single ones.
std::string intended(const Row& row) {
    if (row.field == Field::Map) {
        const std::size_t first = row.value.find_first_not_of(' ');
        if (first == std::string::npos)
            return {};
        return row.value.substr(first, row.value.find_last_not_of(' ') - first + 1);
    }
    const std::string quoted = quotedConsoleValue(row.value);
    return quoted.substr(1, quoted.size() - 2);
}

// What the engine would have made of the value had it been handed over as it stands.
std::optional<std::string> unrefusedGives(const Row& row) {
    if (row.field == Field::BotDirectory) {
        return commandLineGives("+game " + gameDirectoryArgument(row.value) + " +exec kraze.cfg");
    }
    return scriptGives(row.field, unrefusedScriptLine(row));
}

TEST(GameRules, EachValueIsRefusedOrReachesTheGameAsTyped) {
    std::printf("%-14s %-32s %s\n", "field", "value", "outcome");
    for (const Row& row : rows()) {
        const Outcome outcome = launchOutcome(row);
        if (row.gets) {
            EXPECT_EQ(outcome.refusal, std::nullopt)
                << nameOf(row.field) << " " << shown(row.value);
            EXPECT_EQ(outcome.gets, row.gets) << nameOf(row.field) << " " << shown(row.value);
            std::printf("%-14s %-32s the game gets %s\n", nameOf(row.field),
                        shown(row.value).c_str(), shownOrNothing(outcome.gets).c_str());
            continue;
        }
        EXPECT_EQ(outcome.refusal, messageOf(row)) << nameOf(row.field) << " " << shown(row.value);
        // The refusal is needed: handed over as it stands, the value would not arrive whole.
        const std::optional<std::string> wouldGet = unrefusedGives(row);
        if (!row.stricterThanTheGame) {
            EXPECT_NE(wouldGet, intended(row)) << nameOf(row.field) << " " << shown(row.value);
        }
        std::printf("%-14s %-32s refused \"%s\" (unrefused the game would get %s)\n",
                    nameOf(row.field), shown(row.value).c_str(),
                    shown(outcome.refusal.value_or("")).c_str(), shownOrNothing(wouldGet).c_str());
    }
}

// The command line keeps a name without a blank byte for byte, and quotes one with blanks.
TEST(GameRules, BotDirectoryParameters) {
    LaunchSettings settings = firstStart();
    EXPECT_EQ(gameStartRequest(settings).parameters, "+game kraze +exec kraze.cfg");
    settings.KrazePfad = "my bots";
    EXPECT_EQ(gameStartRequest(settings).parameters, "+game \"my bots\" +exec kraze.cfg");
    settings.BotMode = 0;
    settings.CurrentBot = "cnbot";
    settings.CNPfad = "cold night";
    EXPECT_EQ(gameStartRequest(settings).parameters, "+game \"cold night\" +exec cnbot.cfg");
}

// The map list offers only maps whose map line starts exactly that map.
TEST(GameRules, ListedMapsAreStartedByTheirOwnName) {
    for (const char* map : {"kpdm1", "team_sr", "a+b-c", "x//y", "dm'1'"})
        EXPECT_TRUE(gameStartsListedMap(map)) << map;
    for (const char* map : {"", " ", " kpdm1", "kpdm1 ", "my map", "dm;city", "say \"hi\"", "//x",
                            "$x", "b\xF6tz", "a\x7F", "tab\t", "a\x01"})
        EXPECT_FALSE(gameStartsListedMap(map)) << shown(map);
}

}  // namespace
}  // namespace quorvel
