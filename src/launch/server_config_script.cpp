#include "launch/server_config_script.h"

#include <string>
#include <string_view>

#include "forms/integer_text.h"
#include "platform/app_error.h"
#include "platform/text_files.h"
#include "settings/game_rules.h"

namespace quorvel {

namespace {

// The script's lines, each ended by CR LF.
struct ScriptText {
    std::string bytes;
    void writeLine(std::string_view line) {
        bytes.append(line);
        bytes.append("\r\n");
    }
};

std::string number(std::int32_t value) {
    return forms::formatInteger(value);
}

}  // namespace

std::string scriptFileName(const LaunchSettings& settings) {
    return settings.BotMode == 1 ? "kraze.cfg" : "cnbot.cfg";
}

void WriteServerConfigScript(const LaunchSettings& settings) {
    if (!staysOneCommand(settings.DMType))
        throw AppError("Invalid game mode: " + settings.DMType);
    checkMapName(settings.Map);
    checkHostName(settings.Hostname);
    checkPlayerName(settings.PlayerName);
    // Only ColdNight mode writes the .def file name; Kraze mode does not read it.
    if (settings.BotMode != 1 && !staysOnItsLine(settings.DefFile))
        throw AppError("Invalid file name: " + settings.DefFile);
    // The two directories go into comment lines: a line break in a folder's name would make
    // the rest of it a command the game runs.
    if (!staysOnItsLine(settings.KingpinDir))
        throw AppError("Invalid game directory: " + settings.KingpinDir);
    if (!staysOnItsLine(botDirectory(settings)))
        throw AppError("Invalid bot directory: " + botDirectory(settings));

    const bool kraze = settings.BotMode == 1;
    ScriptText script;
    script.writeLine("// Config-File by Quorvel 0.9");
    script.writeLine("// Kingpin directory: " + settings.KingpinDir);
    script.writeLine("// Bot directory: " + (kraze ? settings.KrazePfad : settings.CNPfad));
    script.writeLine("");
    script.writeLine("// Game Options");
    script.writeLine("set developer 1");
    script.writeLine("set hostname " + quotedConsoleValue(settings.Hostname));
    script.writeLine("set " + settings.DMType);
    // Bagman runs on a deathmatch server: teamplay needs deathmatch switched on beside it.
    if (settings.DMType == "teamplay 1")
        script.writeLine("set deathmatch 1");
    script.writeLine("set maxclients " + number(settings.MaxClients));
    script.writeLine("set dmflags " + number(settings.DMFlags));
    script.writeLine("set lms_frags " + number(settings.LMSFrag));
    script.writeLine("set lms_secs " + number(settings.LMSTime));
    script.writeLine("set timelimit " + number(settings.DMTime));
    script.writeLine("set fraglimit " + number(settings.DMFrag));
    script.writeLine("set cashlimit " + number(settings.Cashlimit));
    script.writeLine("set dm_realmode " + number(settings.RealMode));
    script.writeLine("set cheats " + number(settings.Cheats));
    script.writeLine("");
    if (kraze) {
        // The skill variable is KrazeBOT's; ColdNightBOT gets no bot-skill block.
        script.writeLine("// Bot Skill");
        script.writeLine("set bot_skill " + number(settings.BotSkill));
        script.writeLine("");
    }
    script.writeLine("// Player Setup");
    script.writeLine("set name " + quotedConsoleValue(settings.PlayerName));
    script.writeLine("set hand " + number(settings.Hand));
    script.writeLine("set crosshair " + number(settings.Crosshair));
    script.writeLine("");
    script.writeLine("// Map");
    script.writeLine("map " + settings.Map);
    script.writeLine("");
    if (!kraze) {
        script.writeLine(quotedConsoleValue("sv") + " " + quotedConsoleValue("loadbot") + " " +
                         quotedConsoleValue(settings.DefFile));
    }
    // Written beside the old script and renamed over it: the game only ever finds a whole
    // script, old or new, whatever stops this launch, and two launches at once do not mix.
    replaceWholeFileReportingCodes(scriptFileName(settings), script.bytes);
}

}  // namespace quorvel
