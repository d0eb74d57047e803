/*
 * Loads the settings file into the controls and the launch record, and saves it from them. Both
 * directions go through an IniFile and the key table below, which fixes each key's section, name
 * and default. A load reports problems and carries on; setting a control may run its change
 * handler, which writes to the same record, so the order of assignments matters. A save reads the
 * file again, changes the known keys and replaces the file as its last step.
 */
#include "settings/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "forms/integer_text.h"
#include "platform/text_files.h"
#include "settings/choice_names.h"
#include "settings/ini_file.h"

namespace quorvel {

namespace {

// One key of the settings file: where it lives and the text a missing key reads as.
struct SettingKey {
    std::string_view section;
    std::string_view name;
    std::string_view defaultText;
};

constexpr std::string_view kBotSection = "Bot Settings";
constexpr std::string_view kGameSection = "Game Settings";
constexpr std::string_view kPlayerSection = "Player Settings";
constexpr std::string_view kMapSection = "Map Settings";
constexpr std::string_view kDMFlagsSection = "DM Flags";
constexpr std::string_view kSwitchDefault = "0";

constexpr SettingKey kCurrentBot{kBotSection, "CurrentBot", "kraze"};
constexpr SettingKey kKrazePfad{kBotSection, "KrazePfad", "kraze"};
constexpr SettingKey kCNPfad{kBotSection, "CNPfad", "cnbot"};
constexpr SettingKey kDefFile{kBotSection, "DefFile", "bot.def"};
constexpr SettingKey kHostname{kGameSection, "Hostname", "Kingpin Host"};
constexpr SettingKey kDMType{kGameSection, "DMType", "deathmatch 1"};
constexpr SettingKey kMaxClients{kGameSection, "MaxClients", "16"};
constexpr SettingKey kLMSFrag{kGameSection, "LMSFrag", "5"};
constexpr SettingKey kLMSTime{kGameSection, "LMSTime", "30"};
constexpr SettingKey kDMTime{kGameSection, "DMTime", "30"};
constexpr SettingKey kDMFrag{kGameSection, "DMFrag", "50"};
constexpr SettingKey kCashlimit{kGameSection, "Cashlimit", "1000"};
constexpr SettingKey kRealMode{kGameSection, "RealMode", "0"};
constexpr SettingKey kCheats{kGameSection, "Cheats", "0"};
constexpr SettingKey kBotSkill{kGameSection, "BotSkill", "4"};
constexpr SettingKey kPlayerName{kPlayerSection, "PlayerName", "Player"};
constexpr SettingKey kHand{kPlayerSection, "Hand", "0"};
constexpr SettingKey kCrosshair{kPlayerSection, "Crosshair", "1"};
constexpr SettingKey kMap{kMapSection, "Map", "kpdm1"};

IniFile readSettingsCopy(const std::string& fileName) {
    // A missing file gives an empty copy: a load then sees each key's default, and a save starts a
    // new file. A read error passes through to the caller.
    if (!fileExists(fileName))
        return IniFile{};
    return IniFile::parse(readWholeFile(fileName));
}

// A numeric key as read: the text that counts (the default's when the stored one is not an
// integer text) and its number.
struct IntegerKey {
    std::string text;
    std::int32_t value;
};

// Reads keys from one parsed file with their defaults filled in. It holds references only, so the
// file and the callback must outlive it.
class KeyReader {
public:
    KeyReader(const IniFile& file, const std::function<void(const AppError&)>& report)
        : file_(file), report_(report) {}

    std::string text(const SettingKey& key) const {
        return file_.readString(key.section, key.name, key.defaultText);
    }

    // A value that is not an integer text is reported, and the key then reads as its default,
    // so one bad line costs that one setting and not the rest of the file.
    IntegerKey integer(const SettingKey& key) const {
        std::string stored = text(key);
        if (const auto value = forms::tryParseInteger(stored))
            return {std::move(stored), *value};
        report_(forms::ConversionError(stored));
        // The default must itself be an integer text. "BotSkill=abc" is reported and comes back as
        // the text "4" with the number 4.
        return {std::string(key.defaultText), forms::parseInteger(key.defaultText)};
    }

    // Exactly "1" counts as on; "01" or "true" is off, without a report.
    bool isOn(std::string_view section, std::string_view name, std::string_view defaultText) const {
        return file_.readString(section, name, defaultText) == "1";
    }

private:
    const IniFile& file_;
    const std::function<void(const AppError&)>& report_;
};

// The spin fields take the number clamped; when the field's text changes, its change handler
// stores the clamped number back into the same field.
void loadSpinKey(const KeyReader& reader, const SettingKey& key, forms::SpinEdit& spin,
                 std::int32_t& field) {
    // Stored before setValue, not after: a later assignment would overwrite the handler's clamped
    // number with the raw one.
    field = reader.integer(key).value;
    spin.setValue(field);
}

// The item a stored handedness or crosshair stands for: exactly one digit below `count`.
std::optional<std::size_t> storedChoice(std::string_view text, std::size_t count) {
    // With a count of 3, "2" gives 2, while "3", "02", "x" and an empty text give none. Testing
    // the size first keeps text[0] valid.
    if (text.size() != 1 || text[0] < '0')
        return std::nullopt;
    const auto number = static_cast<std::size_t>(text[0] - '0');
    if (number >= count)
        return std::nullopt;
    return number;
}

}  // namespace

void LoadSettingsFile(SettingsControls& controls, LaunchSettings& settings,
                      const std::function<void(const AppError&)>& report,
                      const std::string& fileName) {
    // Declared outside the try, so that a failed read leaves it empty and the load goes on with
    // defaults.
    IniFile file;
    try {
        file = readSettingsCopy(fileName);
    } catch (const AppError& error) {
        // An unreadable file loads as a missing one; the save reads it again first and fails
        // the same way, so the file is never overwritten.
        report(error);
    }
    const KeyReader reader(file, report);

    // Any text but "kraze" selects ColdNight. The choice comes before the directory text below,
    // because botDirectory goes by BotMode, which this function does not assign itself.
    if (reader.text(kCurrentBot) == "kraze") {
        controls.KrazeSetup.setChecked(true);
    } else {
        controls.ColdNightSetup.setChecked(true);
    }
    settings.KrazePfad = reader.text(kKrazePfad);
    settings.CNPfad = reader.text(kCNPfad);
    controls.BotPfadSetup.setText(botDirectory(settings));

    settings.DefFile = reader.text(kDefFile);
    controls.DefFileConfig.setText(settings.DefFile);
    settings.Hostname = reader.text(kHostname);
    controls.HostnameSetup.setText(settings.Hostname);

    settings.DMType = reader.text(kDMType);
    // Any other text is kept in the record but checks none of the three buttons.
    if (settings.DMType == "deathmatch 1") {
        controls.DMNormal.setChecked(true);
    } else if (settings.DMType == "deathmatch 2") {
        controls.DMLMS.setChecked(true);
    } else if (settings.DMType == "teamplay 1") {
        controls.DMTeamplay.setChecked(true);
    }

    loadSpinKey(reader, kMaxClients, controls.MaxClientsSetup, settings.MaxClients);
    loadSpinKey(reader, kLMSFrag, controls.LMSFragWahl, settings.LMSFrag);
    loadSpinKey(reader, kLMSTime, controls.LMSTimeWahl, settings.LMSTime);
    loadSpinKey(reader, kDMTime, controls.DMTimeWahl, settings.DMTime);
    loadSpinKey(reader, kDMFrag, controls.DMFragWahl, settings.DMFrag);
    loadSpinKey(reader, kCashlimit, controls.CashLimitSetup, settings.Cashlimit);
    // This only switches on: with any other text the box stays as it was.
    if (reader.text(kRealMode) == "1")
        controls.RealModeSetup.setChecked(true);
    if (reader.text(kCheats) == "1")
        controls.CheatsSetup.setChecked(true);
    loadSpinKey(reader, kBotSkill, controls.BotSkillSetup, settings.BotSkill);

    settings.PlayerName = reader.text(kPlayerName);
    controls.PlayerNameSetup.setText(settings.PlayerName);

    // The number goes into the record even when the list has no such item: "7" stores 7 and leaves
    // the box's text alone.
    const IntegerKey hand = reader.integer(kHand);
    settings.Hand = hand.value;
    if (const auto index = storedChoice(hand.text, kHandNames.size())) {
        controls.WelcheHand.setText(std::string(kHandNames[*index]));
    }

    // Compared as text and never converted, so no crosshair value is an error.
    if (const auto index = storedChoice(reader.text(kCrosshair), kCrosshairNames.size())) {
        controls.Fadenkreuz.setText(std::string(kCrosshairNames[*index]));
        settings.Crosshair = static_cast<std::int32_t>(*index);
    }

    settings.Map = reader.text(kMap);
    controls.MapWahl.setText(settings.Map);

    // Set before the loop, since the switches add their values to it as they are checked; set
    // afterwards, it would wipe them out.
    settings.DMFlags = kDMFlagsBase;
    for (forms::CheckBox* dmFlagSwitch : controls.dmFlagSwitches) {
        // The control's own name is the key, so renaming a switch control loses touch with its
        // stored value.
        if (reader.isOn(kDMFlagsSection, dmFlagSwitch->name(), kSwitchDefault)) {
            dmFlagSwitch->setChecked(true);
        }
    }
}

void SaveSettingsFile(const SettingsControls& controls, const LaunchSettings& settings,
                      const std::string& fileName) {
    // Starting from the file's present content keeps sections and keys that are not written below;
    // comment lines and empty lines are dropped in parsing.
    IniFile file = readSettingsCopy(fileName);

    const auto writeText = [&file](const SettingKey& key, std::string_view value) {
        file.writeString(key.section, key.name, value);
    };
    const auto writeNumber = [&writeText](const SettingKey& key, std::int32_t value) {
        writeText(key, forms::formatInteger(value));
    };

    writeText(kCurrentBot, settings.CurrentBot);
    writeText(kKrazePfad, settings.KrazePfad);
    writeText(kCNPfad, settings.CNPfad);
    writeText(kDefFile, settings.DefFile);
    writeText(kHostname, settings.Hostname);
    writeText(kDMType, settings.DMType);
    writeNumber(kMaxClients, settings.MaxClients);
    writeNumber(kLMSFrag, settings.LMSFrag);
    writeNumber(kLMSTime, settings.LMSTime);
    writeNumber(kDMTime, settings.DMTime);
    writeNumber(kDMFrag, settings.DMFrag);
    writeNumber(kCashlimit, settings.Cashlimit);
    writeNumber(kRealMode, settings.RealMode);
    writeNumber(kCheats, settings.Cheats);
    writeNumber(kBotSkill, settings.BotSkill);
    writeText(kPlayerName, settings.PlayerName);
    writeNumber(kHand, settings.Hand);
    writeNumber(kCrosshair, settings.Crosshair);
    writeText(kMap, settings.Map);
    // Saved from the boxes, one key each, because the load rebuilds DMFlags from the switches and
    // reads no stored sum.
    for (const forms::CheckBox* dmFlagSwitch : controls.dmFlagSwitches) {
        file.writeString(kDMFlagsSection, dmFlagSwitch->name(),
                         dmFlagSwitch->checked() ? "1" : "0");
    }

    // Comes last, so that an exception in the steps above leaves the old file as it was.
    replaceWholeFile(fileName, file.serialize());
}

}  // namespace quorvel
