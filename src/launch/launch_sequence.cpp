#include "launch/launch_sequence.h"

#include <string>

#include "launch/game_command.h"
#include "launch/server_config_script.h"
#include "platform/app_error.h"
#include "platform/current_dir.h"
#include "settings/game_rules.h"

namespace quorvel {

namespace {

// Writes the script inside the bot directory and comes back to the directory that was current
// (the game directory) by its full path, also when a step fails, so a bot directory given as a
// path, or a failed write, never leaves later relative paths resolving somewhere else.
void writeScriptInBotDirectory(const LaunchSettings& settings) {
    const std::string& directory = botDirectory(settings);
    // An empty name would make the game directory itself the bot directory.
    if (directory.empty())
        throw IoError(3);
    DirectoryGuard returnHome;
    changeDirectory(directory);
    WriteServerConfigScript(settings);
}

}  // namespace

void refreshFromControls(const LaunchControls& controls, LaunchSettings& settings) {
    settings.Hostname = controls.HostnameSetup.text();
    settings.MaxClients = controls.MaxClientsSetup.value();
    settings.LMSTime = controls.LMSTimeWahl.value();
    settings.LMSFrag = controls.LMSFragWahl.value();
    settings.DMTime = controls.DMTimeWahl.value();
    settings.BotSkill = controls.BotSkillSetup.value();
    settings.PlayerName = controls.PlayerNameSetup.text();
    const std::string& map = controls.MapWahl.text();
    settings.Map = map.empty() ? std::string("kpdm1") : map;
}

void runLaunch(LaunchControls& controls, LaunchSettings& settings, Shell& shell,
               const std::function<void()>& saveSettings) {
    refreshFromControls(controls, settings);
    const bool startGame = controls.Launch.checked();
    // A bot directory the game's command line cannot carry whole would start the game in
    // another directory, without this script: refused before anything is written.
    if (startGame)
        checkBotDirectory(botDirectory(settings));
    writeScriptInBotDirectory(settings);
    if (settings.SaveSettings == 1)
        saveSettings();
    if (startGame) {
        const ShellRequest game = gameStartRequest(settings);
        shell.open(game.file, game.parameters, game.directory);
    }
}

}  // namespace quorvel
