#pragma once
// The Launch button: refresh, script, settings save, game start.

#include <functional>

#include "forms/choice_controls.h"
#include "forms/text_controls.h"
#include "platform/shell.h"
#include "settings/launch_settings.h"

namespace quorvel {

// The controls the Launch refresh copies from, and the "launch KP" box.
struct LaunchControls {
    forms::Edit& HostnameSetup;
    forms::SpinEdit& MaxClientsSetup;
    forms::SpinEdit& LMSTimeWahl;
    forms::SpinEdit& LMSFragWahl;
    forms::SpinEdit& DMTimeWahl;
    forms::SpinEdit& BotSkillSetup;
    forms::Edit& PlayerNameSetup;
    forms::ComboBox& MapWahl;
    forms::CheckBox& Launch;
};

// The Launch refresh, the sequence's first step: the fields a launch always takes fresh from their
// controls, whatever their handlers last did.
void refreshFromControls(const LaunchControls& controls, LaunchSettings& settings);

// The whole Launch sequence. `saveSettings` is the settings save, run in the game directory when
// SaveSettings is 1. Returns to the game directory whatever happens. Throws AppError.
void runLaunch(LaunchControls& controls, LaunchSettings& settings, Shell& shell,
               const std::function<void()>& saveSettings);

}  // namespace quorvel
