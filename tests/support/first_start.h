#pragma once
// The settings of a first start in Kraze mode (no settings file, no control changed), for tests
// that build a script or a command line from settings alone.

#include "settings/launch_settings.h"

namespace quorvel::test {

inline LaunchSettings firstStartSettings() {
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

}  // namespace quorvel::test
