#pragma once
// The one record a launch is made from. Every control's handler copies its value in at once;
// nothing else keeps a second copy.

#include <cstdint>
#include <string>

namespace quorvel {

struct LaunchSettings {
    std::string DMType;
    std::string Map;
    std::string PlayerName;
    std::string KingpinDir;  // the game directory, with a trailing separator
    std::string BotFile;
    std::string CurrentBot;  // "kraze" or "cnbot"
    std::string KrazePfad;
    std::string CNPfad;
    std::string Hostname;
    std::string DefFile;
    std::int32_t DMFrag = 0;
    std::int32_t DMTime = 0;
    std::int32_t LMSFrag = 0;
    std::int32_t LMSTime = 0;
    std::int32_t Cashlimit = 0;
    std::int32_t DMFlags = 0;
    std::int32_t BotSkill = 0;
    std::int32_t Cheats = 0;
    std::int32_t RealMode = 0;
    std::int32_t Hand = 0;
    std::int32_t Crosshair = 0;
    std::int32_t MaxClients = 0;
    std::int32_t SaveSettings = 0;
    std::int32_t BotMode = 0;  // 1 KrazeBOT, 0 ColdNightBOT
};

// DMFlags with no switch on: the load starts from it and Reset returns to it; the switches add
// and subtract their values.
inline constexpr std::int32_t kDMFlagsBase = 16;

// The directory of the selected bot: KrazePfad in Kraze mode, CNPfad in ColdNight mode.
inline const std::string& botDirectory(const LaunchSettings& settings) {
    return settings.BotMode == 1 ? settings.KrazePfad : settings.CNPfad;
}

}  // namespace quorvel
