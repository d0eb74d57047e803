#pragma once
// The console script the game executes at start: "kraze.cfg" or "cnbot.cfg".

#include <string>

#include "settings/launch_settings.h"

namespace quorvel {

// "kraze.cfg" in Kraze mode, "cnbot.cfg" in ColdNight mode.
std::string scriptFileName(const LaunchSettings& settings);

// Writes the script into the current directory (the bot directory), replacing an old one whole:
// a failure leaves the old script as it was. Throws IoError with the failing step's code; AppError
// "Invalid map name: %s", "Invalid game mode: %s", "Invalid host name: %s", "Invalid player name:
// %s", "Invalid file name: %s" (the .def file, ColdNight mode), "Invalid game directory: %s" or
// "Invalid bot directory: %s" (a line break in a directory's name) before anything is written
// for a text the game would not take whole (settings/game_rules.h).
void WriteServerConfigScript(const LaunchSettings& settings);

}  // namespace quorvel
