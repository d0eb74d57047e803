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
// CurrentBot + ".cfg", in the game directory; the bot directory in double quotes when it holds a
// blank. Throws AppError "Invalid bot directory: %s" for a name the game cannot take whole.
ShellRequest gameStartRequest(const LaunchSettings& settings);

// The game start as one line for this platform's command interpreter: the program, arguments,
// working directory and environment a Launch would start now, byte for byte. Throws AppError
// when the start could not be made (wine not on PATH, the bot directory refused) and, on POSIX,
// when the line is not UTF-8 and so cannot go through the clipboard as text.
std::string gameCommandLine(const LaunchSettings& settings);

// Hands the bot's server config script (bot directory + "\kraze.cfg" or "\cnbot.cfg") to the
// shell as a document, to be opened with the desktop's program for it, never run. Throws
// AppError, naming the file as this system spells it, when no Launch has written it yet.
void openServerConfigScript(const LaunchSettings& settings, Shell& shell);

}  // namespace quorvel
