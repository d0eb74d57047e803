/*
 * Holds the expected texts as lists of lines without their line ends, which crlfLines adds when a
 * test needs the bytes of a file. The settings list is fixed, while the two script functions put
 * the caller's game directory into an otherwise fixed text. The values agree across the lists, so
 * a changed default has to be changed in each of them.
 */
#pragma once
// Expected files of a first launch on a fresh game directory, shared by the tests that check them.

#include <string>
#include <vector>

namespace quorvel::test {

// The last line gets its line end too, so {"a", ""} becomes "a\r\n\r\n": an empty string closing a
// list stands for a blank line, not for the final line break. An empty list gives an empty text.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The settings file a save with every setting at its default writes.
inline const std::vector<std::string> kDefaultSettingsFile = {
    "[Bot Settings]",
    "CurrentBot=kraze",
    "KrazePfad=kraze",
    "CNPfad=cnbot",
    "DefFile=bot.def",
    "",
    "[Game Settings]",
    "Hostname=Kingpin Host",
    "DMType=deathmatch 1",
    "MaxClients=16",
    "LMSFrag=5",
    "LMSTime=30",
    "DMTime=30",
    "DMFrag=50",
    "Cashlimit=1000",
    "RealMode=0",
    "Cheats=0",
    "BotSkill=4",
    "",
    "[Player Settings]",
    "PlayerName=Player",
    "Hand=0",
    "Crosshair=1",
    "",
    "[Map Settings]",
    "Map=kpdm1",
    "",
    "[DM Flags]",
    "AllowHealth=0",
    "AllowArmor=0",
    "WeaponsStay=0",
    "ForceRespawn=0",
    "SpawnFarthest=0",
    "InfiniteAmmo=0",
    "FallingDamage=0",
    "AutoAssignTeams=0",
    "TeamplayByModel=0",
    "FriendlyDamage=0",
    "SameMap=0",
    "AllowExit=0",
    "FixedFOV=0",
    "",
};

// The script of a first launch in Kraze mode; `kingpinDir` ends with its separator.
inline std::vector<std::string> firstKrazeScript(const std::string& kingpinDir) {
    // Numbers repeat those of kDefaultSettingsFile, for example LMSTime=30 as "set lms_secs 30".
    // dmflags is 16 although the entries under [DM Flags] are all 0; firstStartSettings carries
    // the same 16.
    return {
        "// Config-File by Quorvel 0.9",
        "// Kingpin directory: " + kingpinDir,
        "// Bot directory: kraze",
        "",
        "// Game Options",
        "set developer 1",
        "set hostname \"Kingpin Host\"",
        "set deathmatch 1",
        "set maxclients 16",
        "set dmflags 16",
        "set lms_frags 5",
        "set lms_secs 30",
        "set timelimit 30",
        "set fraglimit 50",
        "set cashlimit 1000",
        "set dm_realmode 0",
        "set cheats 0",
        "",
        "// Bot Skill",
        "set bot_skill 4",
        "",
        "// Player Setup",
        "set name \"Player\"",
        "set hand 0",
        "set crosshair 1",
        "",
        "// Map",
        "map kpdm1",
        "",
    };
}

inline std::vector<std::string> firstColdNightScript(const std::string& kingpinDir) {
    // Unlike the Kraze script, this one has no bot_skill section and ends with the loadbot
    // command, not with an empty string, so no blank line follows it.
    return {
        "// Config-File by Quorvel 0.9",
        "// Kingpin directory: " + kingpinDir,
        "// Bot directory: cnbot",
        "",
        "// Game Options",
        "set developer 1",
        "set hostname \"Kingpin Host\"",
        "set deathmatch 1",
        "set maxclients 16",
        "set dmflags 16",
        "set lms_frags 5",
        "set lms_secs 30",
        "set timelimit 30",
        "set fraglimit 50",
        "set cashlimit 1000",
        "set dm_realmode 0",
        "set cheats 0",
        "",
        "// Player Setup",
        "set name \"Player\"",
        "set hand 0",
        "set crosshair 1",
        "",
        "// Map",
        "map kpdm1",
        "",
        "\"sv\" \"loadbot\" \"bot.def\"",
    };
}

}  // namespace quorvel::test
