#pragma once
// The Bots page: choose, load and save the bots' own text files.

#include <string>
#include <string_view>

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

// Load and Save. Both refuse an empty BotFile ("Choose a bot file first") and an empty bot
// directory (IoError 3) before touching the disk, and return to the game directory by its full
// path whatever happens. Throw AppError.
void loadBotFile(BotFileControls& controls, const LaunchSettings& settings);
void saveBotFile(BotFileControls& controls, const LaunchSettings& settings);

// Every lone CR and lone LF becomes CR LF; CR LF pairs stay.
std::string normalizeLineEnds(std::string_view text);

}  // namespace quorvel
