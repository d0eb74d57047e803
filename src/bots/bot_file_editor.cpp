#include "bots/bot_file_editor.h"

#include <optional>
#include <string>

#include "platform/app_error.h"
#include "platform/current_dir.h"
#include "platform/text_files.h"

namespace quorvel {

namespace {

constexpr int kInvalidFilename = 3;

// Names whose files, when created, are not offered again in the file choice. Only a substring
// test reads them, so "dm1.cfg" counts as known through "kpdm1.cfg".
constexpr std::string_view kKrazeKnownFiles =
    "kpdm1.cfg, kpdm2.cfg, kpdm3.cfg, kpdm4.cfg, kpdm5.cfg";
constexpr std::string_view kColdNightKnownFiles =
    "bot.def, bot1.def, bot2.def, bot_pd.def, ladies.def";

bool krazeMode(const LaunchSettings& settings) {
    return settings.BotMode == 1;
}

// Refuses what would make the steps below work on the wrong file or directory.
void requireFileAndDirectory(const LaunchSettings& settings) {
    if (settings.BotFile.empty())
        throw AppError("Choose a bot file first");
    // An empty bot directory would turn "\bots" into a folder at the root of the drive.
    if (botDirectory(settings).empty())
        throw IoError(kInvalidFilename);
}

void enterBotFileDirectory(const LaunchSettings& settings) {
    changeDirectory(botDirectory(settings) + (krazeMode(settings) ? "\\bots" : "\\botdef"));
}

// A missing file is created empty; a new name is offered in the file choice from then on.
void createMissingBotFile(forms::ComboBox& BotConfigAnwahl, const LaunchSettings& settings) {
    if (fileExists(settings.BotFile))
        return;
    createEmptyFile(settings.BotFile);
    const std::string_view known = krazeMode(settings) ? kKrazeKnownFiles : kColdNightKnownFiles;
    if (known.find(settings.BotFile) == std::string_view::npos) {
        BotConfigAnwahl.addItem(BotConfigAnwahl.text());
    }
}

}  // namespace

void chooseBotFile(const forms::ComboBox& BotConfigAnwahl, LaunchSettings& settings) {
    settings.BotFile = BotConfigAnwahl.text() + (krazeMode(settings) ? ".cfg" : ".def");
}

void loadBotFile(BotFileControls& controls, const LaunchSettings& settings) {
    requireFileAndDirectory(settings);
    const DirectoryGuard backToGameDirectory;
    enterBotFileDirectory(settings);
    createMissingBotFile(controls.BotConfigAnwahl, settings);
    // The line-end rule only adds bytes, so a file over the capacity never fits: it is refused
    // before it is read, however big it is.
    const std::optional<std::string> bytes =
        readWholeFileUpTo(settings.BotFile, forms::Memo::kCapacity);
    if (!bytes)
        throw AppError("Text exceeds memo capacity");
    controls.BotDateiAnzeige.setText(normalizeLineEnds(*bytes));
}

void saveBotFile(BotFileControls& controls, const LaunchSettings& settings) {
    requireFileAndDirectory(settings);
    const DirectoryGuard backToGameDirectory;
    enterBotFileDirectory(settings);
    createMissingBotFile(controls.BotConfigAnwahl, settings);
    replaceWholeFile(settings.BotFile, controls.BotDateiAnzeige.text());
}

std::string normalizeLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (ch == '\n') {
            result += "\r\n";
        } else {
            result += ch;
        }
    }
    return result;
}

}  // namespace quorvel
