#include "bots/bot_selection.h"

#include <array>
#include <string>

namespace quorvel {

namespace {

// What differs between the two bots on the window, one column per bot.
struct BotLook {
    std::array<const char*, 6> fileNames;
    std::size_t fileNameCount;
    std::int32_t botMode;
    const char* currentBot;
    // Last Man Standing and the bot skill exist for KrazeBOT only, the ".def" file for
    // ColdNightBOT only.
    bool krazeOnlyControls;
    const char* directoryCaption;
    const char* directoryHint;
    const char* launchHint;
};

const BotLook kKrazeLook = {
    {"kpdm1", "kpdm2", "kpdm3", "kpdm4", "kpdm5", "botdata"},
    6,
    1,
    "kraze",
    true,
    "Kraze directory",
    "Enter your Kraze direcory",
    "Launch KP and Kraze!",
};

const BotLook kColdNightLook = {
    {"bot", "bot1", "bot2", "bot_pd", "ladies", nullptr},
    5,
    0,
    "cnbot",
    false,
    "CN directory",
    "Enter your ColdNight direcory",
    "Launch KP and ColdNight!",
};

forms::Color labelColor(bool used) {
    return used ? forms::Color::WindowText : forms::Color::InactiveCaption;
}

void setFontColor(forms::Panel& panel, forms::Color color) {
    forms::Font font = panel.font();
    font.color = color;
    panel.setFont(font);
}

}  // namespace

void selectBot(Bot bot, BotSelectionControls& controls, LaunchSettings& settings) {
    const BotLook& look = bot == Bot::Kraze ? kKrazeLook : kColdNightLook;

    controls.BotConfigAnwahl.clearItems();
    for (std::size_t i = 0; i < look.fileNameCount; ++i) {
        controls.BotConfigAnwahl.addItem(look.fileNames[i]);
    }
    // The mode must be in place before the directory edit changes: its change handler stores the
    // edit's text into the selected bot's field, which then is that bot's own directory again.
    settings.BotMode = look.botMode;
    settings.CurrentBot = look.currentBot;
    controls.DMLMS.setEnabled(look.krazeOnlyControls);
    controls.BotSkillSetup.setEnabled(look.krazeOnlyControls);
    setFontColor(controls.BotSkillLabel, labelColor(look.krazeOnlyControls));
    controls.BotDirLabel.setCaption(look.directoryCaption);
    controls.BotPfadSetup.setHint(look.directoryHint);
    controls.BotPfadSetup.setText(bot == Bot::Kraze ? settings.KrazePfad : settings.CNPfad);
    controls.Button1.setHint(look.launchHint);
    controls.DefFileConfig.setEnabled(!look.krazeOnlyControls);
    setFontColor(controls.DefFileLabel, labelColor(!look.krazeOnlyControls));
}

void storeBotDirectory(const forms::Edit& BotPfadSetup, LaunchSettings& settings) {
    if (settings.BotMode == 1) {
        settings.KrazePfad = BotPfadSetup.text();
    } else {
        settings.CNPfad = BotPfadSetup.text();
    }
}

}  // namespace quorvel
