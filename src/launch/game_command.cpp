#include "launch/game_command.h"

#include "platform/app_error.h"
#include "platform/command_line.h"

namespace quorvel {

ShellRequest gameStartRequest(const LaunchSettings& settings) {
    return ShellRequest{
        "kingpin.exe",
        "+game " + botDirectory(settings) + " +exec " + settings.CurrentBot + ".cfg",
        settings.KingpinDir,
    };
}

std::string gameCommandLine(const LaunchSettings& settings) {
    const ShellRequest request = gameStartRequest(settings);
    return nativeCommandLine(planProgramStart(request.file, request.parameters, request.directory));
}

void openServerConfigScript(const LaunchSettings& settings, Shell& shell) {
    const std::string& directory = botDirectory(settings);
    // An empty name would make the script one in the game directory's root, not the bot's.
    if (directory.empty())
        throw IoError(3);
    shell.open(directory + "\\" + settings.CurrentBot + ".cfg", "", settings.KingpinDir);
}

}  // namespace quorvel
