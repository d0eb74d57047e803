#pragma once
// The settings file "Quorvel.qvl": the load at start-up and the save on Launch.

#include <array>
#include <functional>
#include <string>

#include "forms/choice_controls.h"
#include "forms/text_controls.h"
#include "platform/app_error.h"
#include "settings/launch_settings.h"

namespace quorvel {

inline constexpr const char* kSettingsFileName = "Quorvel.qvl";

// The controls the load sets and the save reads. The DM flag switches are given in the order in
// which the file keeps them; each switch's name is its key in section "DM Flags".
struct SettingsControls {
    forms::RadioButton& KrazeSetup;
    forms::RadioButton& ColdNightSetup;
    forms::Edit& BotPfadSetup;
    forms::ComboBox& DefFileConfig;
    forms::Edit& HostnameSetup;
    forms::RadioButton& DMNormal;
    forms::RadioButton& DMLMS;
    forms::RadioButton& DMTeamplay;
    forms::SpinEdit& MaxClientsSetup;
    forms::SpinEdit& LMSFragWahl;
    forms::SpinEdit& LMSTimeWahl;
    forms::SpinEdit& DMTimeWahl;
    forms::SpinEdit& DMFragWahl;
    forms::SpinEdit& CashLimitSetup;
    forms::CheckBox& RealModeSetup;
    forms::CheckBox& CheatsSetup;
    forms::SpinEdit& BotSkillSetup;
    forms::Edit& PlayerNameSetup;
    forms::ComboBox& WelcheHand;
    forms::ComboBox& Fadenkreuz;
    forms::ComboBox& MapWahl;
    std::array<forms::CheckBox*, 13> dmFlagSwitches;
};

// Reads the settings file of the current directory into `settings` and the controls, running the
// handlers the control changes run. Errors on the way (an unreadable file, a value that is not an
// integer text) are handed to `report` one by one and the load goes on with the key's default.
// `fileName` is another file of the same form (a named setup), relative to the current directory.
void LoadSettingsFile(SettingsControls& controls, LaunchSettings& settings,
                      const std::function<void(const AppError&)>& report,
                      const std::string& fileName = kSettingsFileName);

// Writes every setting into the settings file of the current directory, keeping what the program
// does not own. Throws AppError.
void SaveSettingsFile(const SettingsControls& controls, const LaunchSettings& settings,
                      const std::string& fileName = kSettingsFileName);

}  // namespace quorvel
