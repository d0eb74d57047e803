#pragma once
// Switching between KrazeBOT and ColdNightBOT.

#include "forms/choice_controls.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "settings/launch_settings.h"

namespace quorvel {

enum class Bot { Kraze, ColdNight };

struct BotSelectionControls {
    forms::ComboBox& BotConfigAnwahl;
    forms::RadioButton& DMLMS;
    forms::SpinEdit& BotSkillSetup;
    forms::Panel& BotSkillLabel;
    forms::Panel& BotDirLabel;
    forms::Edit& BotPfadSetup;
    forms::Button& Button1;
    forms::ComboBox& DefFileConfig;
    forms::Panel& DefFileLabel;
};

// The thirteen steps of selecting `bot`, in order.
void selectBot(Bot bot, BotSelectionControls& controls, LaunchSettings& settings);

// BotPfadSetupChange: the edit's text into the selected bot's directory field.
void storeBotDirectory(const forms::Edit& BotPfadSetup, LaunchSettings& settings);

}  // namespace quorvel
