#pragma once
// What a Launch hands the shell to start the game, and the bot's script beside it.

#include <string>

#include "platform/shell.h"
#include "settings/launch_settings.h"

namespace quorvel {

// The pieces of a shell open: file, one Windows command-line string, working directory.
struct ShellRequest {
    std::string file;
    std::string parameters;
    std::string directory;
    friend bool operator==(const ShellRequest&, const ShellRequest&) = default;
};

// The game start of a Launch: "kingpin.exe" with "+game " + bot directory + " +exec " +
// CurrentBot + ".cfg", in the game directory.
ShellRequest gameStartRequest(const LaunchSettings& settings);

// The game start as one line for this platform's command interpreter: the program, arguments
// and working directory a Launch would start now. Throws AppError when the start could not be
// made (wine not on PATH).
std::string gameCommandLine(const LaunchSettings& settings);

// Opens the bot's server config script (bot directory + "\kraze.cfg" or "\cnbot.cfg") through
// the shell, that is with the desktop's program for it. Throws AppError.
void openServerConfigScript(const LaunchSettings& settings, Shell& shell);

}  // namespace quorvel
