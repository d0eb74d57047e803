#include "launch/game_command.h"

#include "launch/server_config_script.h"
#include "platform/app_error.h"
#include "platform/command_line.h"
#include "platform/file_listing.h"
#include "platform/paths.h"
#include "platform/text_files.h"
#include "platform/windows_1252.h"
#include "settings/game_rules.h"

namespace quorvel {

ShellRequest gameStartRequest(const LaunchSettings& settings) {
    const std::string& directory = botDirectory(settings);
    checkBotDirectory(directory);
    return ShellRequest{
        "kingpin.exe",
        "+game " + gameDirectoryArgument(directory) + " +exec " + settings.CurrentBot + ".cfg",
        settings.KingpinDir,
    };
}

std::string gameCommandLine(const LaunchSettings& settings) {
    const ShellRequest request = gameStartRequest(settings);
    const ProgramStart start =
        planProgramStart(request.file, request.parameters, request.directory);
    std::string line = nativeCommandLine(start, plannedEnvironment(request.file));
#ifndef _WIN32
    // The clipboard holds text; bytes that are no UTF-8 would come back from it as other bytes,
    // and the pasted line would name another directory or program.
    if (!isUtf8(line))
        throw AppError("Cannot copy the command line: it holds a name that is not UTF-8 text");
#endif
    return line;
}

void openServerConfigScript(const LaunchSettings& settings, Shell& shell) {
    const std::string& directory = botDirectory(settings);
    // An empty name would make the script one in the game directory's root, not the bot's.
    if (directory.empty())
        throw IoError(3);
    const std::string script = directory + "\\" + scriptFileName(settings);
    if (!fileExists(joinPath(settings.KingpinDir, script))) {
        throw AppError("Cannot open " + withNativeSeparators(script) +
                       ": no Launch has written it yet");
    }
    shell.openDocument(script, settings.KingpinDir);
}

}  // namespace quorvel
