#pragma once
// The Bots page: choose, load and save the bots' own text files.

#include <string>

#include "forms/choice_controls.h"
#include "forms/text_controls.h"
#include "settings/launch_settings.h"

namespace quorvel {

struct BotFileControls {
    forms::ComboBox& BotConfigAnwahl;
    forms::Memo& BotDateiAnzeige;
};

// BotConfigAnwahlChange: the box's text plus ".cfg" (Kraze) or ".def" (ColdNight).
void chooseBotFile(const forms::ComboBox& BotConfigAnwahl, LaunchSettings& settings);

// Load and Save. Each returns to the game directory whatever happens. Throw AppError.
void loadBotFile(BotFileControls& controls, const LaunchSettings& settings);
void saveBotFile(BotFileControls& controls, const LaunchSettings& settings);

// Every lone CR and lone LF becomes CR LF; CR LF pairs stay.
std::string normalizeLineEnds(std::string_view text);

}  // namespace quorvel
