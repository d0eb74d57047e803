// The main window's handlers: the thin, named entry points over the subsystems.

#include "ui/tform1.h"

#include "launch/game_command.h"
#include "platform/current_dir.h"
#include "platform/paths.h"
#include "settings/choice_names.h"

namespace quorvel {

// Connects each event to the named method that answers it. The lambdas hold this form's address,
// so the form must stay where it was built. Launch and ShowDMFlags get no handler here: runLaunch
// and setDMFlagsFromText are handed them and can read them when their buttons are clicked.
void TForm1::wireHandlers() {
    DMNormal.onClick = [this] { DMNormalClick(); };
    DMLMS.onClick = [this] { DMLMSClick(); };
    DMTeamplay.onClick = [this] { DMTeamplayClick(); };
    DMFragWahl.onChange = [this] { DMFragWahlChange(); };
    DMTimeWahl.onChange = [this] { DMTimeWahlChange(); };
    LMSFragWahl.onChange = [this] { LMSFragWahlChange(); };
    LMSTimeWahl.onChange = [this] { LMSTimeWahlChange(); };
    CashLimitSetup.onChange = [this] { CashLimitSetupChange(); };
    MapWahl.onChange = [this] { MapWahlChange(); };
    MapWahl.onDropDown = [this] { MapWahlDropDown(); };
    BotSkillSetup.onChange = [this] { BotSkillSetupChange(); };
    PlayerNameSetup.onChange = [this] { PlayerNameSetupChange(); };
    WelcheHand.onChange = [this] { WelcheHandChange(); };
    Fadenkreuz.onChange = [this] { FadenkreuzChange(); };
    KrazeSetup.onClick = [this] { KrazeSetupClick(); };
    ColdNightSetup.onClick = [this] { ColdNightSetupClick(); };
    BotPfadSetup.onChange = [this] { BotPfadSetupChange(); };
    MaxClientsSetup.onChange = [this] { MaxClientsSetupChange(); };
    CheatsSetup.onClick = [this] { CheatsSetupClick(); };
    RealModeSetup.onClick = [this] { RealModeSetupClick(); };
    HostnameSetup.onChange = [this] { HostnameSetupChange(); };
    ZweiDuell.onClick = [this] { ZweiDuellClick(); };
    VierWeniger.onClick = [this] { VierWenigerClick(); };
    VierMehr.onClick = [this] { VierMehrClick(); };
    Teamplay.onClick = [this] { TeamplayClick(); };
    SetDMFlag.onClick = [this] { SetDMFlagClick(); };
    ResetDMFlags.onClick = [this] { ResetDMFlagsClick(); };
    BotConfigAnwahl.onChange = [this] { BotConfigAnwahlChange(); };
    BotConfigLoad.onClick = [this] { BotConfigLoadClick(); };
    BotConfigSave.onClick = [this] { BotConfigSaveClick(); };
    DefFileConfig.onChange = [this] { DefFileConfigChange(); };
    Button1.onClick = [this] { Button1Click(); };
    ExitSave.onClick = [this] { ExitSaveClick(); };
    InfoButton.onClick = [this] { InfoButtonClick(); };

    const auto switches = dmFlagSwitches();
    for (std::size_t i = 0; i < switches.size(); ++i) {
        // The index is captured by value, so each box keeps its own: AllowHealth calls switchStep
        // with 0, FixedFOV with 12.
        switches[i]->onClick = [this, i] {
            auto controls = dmFlagControls();
            switchStep(controls, settings, i);
        };
    }
}

// The position in this array is the switch's index, and it differs from the order of the members
// in the class: FallingDamage is declared first among the switches but has index 6 here. Moving an
// entry would make a click act on another switch.
std::array<forms::CheckBox*, kSwitchCount> TForm1::dmFlagSwitches() const {
    return {&AllowHealth,  &AllowArmor,    &WeaponsStay,     &ForceRespawn,    &SpawnFarthest,
            &InfiniteAmmo, &FallingDamage, &AutoAssignTeams, &TeamplayByModel, &FriendlyDamage,
            &SameMap,      &AllowExit,     &FixedFOV};
}

// Bundles the controls for the settings file code. They are matched by position, and neighbours
// such as LMSTimeWahl and DMTimeWahl share a type, so swapping them would compile and mix up their
// values.
SettingsControls TForm1::settingsControls() {
    return SettingsControls{KrazeSetup,      ColdNightSetup,  BotPfadSetup,  DefFileConfig,
                            HostnameSetup,   DMNormal,        DMLMS,         DMTeamplay,
                            MaxClientsSetup, LMSFragWahl,     LMSTimeWahl,   DMTimeWahl,
                            DMFragWahl,      CashLimitSetup,  RealModeSetup, CheatsSetup,
                            BotSkillSetup,   PlayerNameSetup, WelcheHand,    Fadenkreuz,
                            MapWahl,         dmFlagSwitches()};
}

DMFlagControls TForm1::dmFlagControls() {
    return DMFlagControls{dmFlagSwitches(), ShowDMFlags};
}

// Besides the bot's inputs this carries the labels and Button1, so that selectBot can reach them
// too.
BotSelectionControls TForm1::botSelectionControls() {
    return BotSelectionControls{BotConfigAnwahl, DMLMS,   BotSkillSetup, BotSkillLabel, BotDirLabel,
                                BotPfadSetup,    Button1, DefFileConfig, DefFileLabel};
}

BotFileControls TForm1::botFileControls() {
    return BotFileControls{BotConfigAnwahl, BotDateiAnzeige};
}

LaunchControls TForm1::launchControls() {
    return LaunchControls{HostnameSetup, MaxClientsSetup, LMSTimeWahl, LMSFragWahl, DMTimeWahl,
                          BotSkillSetup, PlayerNameSetup, MapWahl,     Launch};
}

// Start-up step, run after the constructor. Loading comes first, so the directory and SaveSettings
// set below replace whatever the load left in those two fields.
void TForm1::FormCreate() {
    auto controls = settingsControls();
    // An error passed to this callback is shown without leaving the method, so the directory is
    // still filled in afterwards.
    LoadSettingsFile(controls, settings,
                     [this](const AppError& error) { app_.reportError(error); });
    std::string directory = currentDirectory();
    const std::string_view separator = nativeSeparator();
    // Ends the path in exactly one added separator at most: "/games/Kingpin" becomes
    // "/games/Kingpin/", while the root "/" stays as it is.
    if (!directory.ends_with(separator))
        directory += separator;
    settings.KingpinDir = directory;
    KingpinPfad.setText(settings.KingpinDir);
    // Agrees with ExitSave, which is created checked and is not among the settings controls.
    // Saving is therefore on at each start until the user clears the box.
    settings.SaveSettings = 1;
    app_.onHint = [this] { ApplicationHint(); };
}

// DMType holds a setting's name and value as one text, and each of the three radio buttons writes
// its own. DMTeamplay, captioned "Bagman", is the one that writes "teamplay 1".
void TForm1::DMNormalClick() {
    settings.DMType = "deathmatch 1";
}
void TForm1::DMLMSClick() {
    settings.DMType = "deathmatch 2";
}
void TForm1::DMTeamplayClick() {
    settings.DMType = "teamplay 1";
}
void TForm1::DMFragWahlChange() {
    settings.DMFrag = DMFragWahl.value();
}
void TForm1::DMTimeWahlChange() {
    settings.DMTime = DMTimeWahl.value();
}
void TForm1::LMSFragWahlChange() {
    settings.LMSFrag = LMSFragWahl.value();
}
void TForm1::LMSTimeWahlChange() {
    settings.LMSTime = LMSTimeWahl.value();
}
void TForm1::CashLimitSetupChange() {
    settings.Cashlimit = CashLimitSetup.value();
}
// Takes the text rather than a list index, because the user may type a map name that is not in the
// list.
void TForm1::MapWahlChange() {
    settings.Map = MapWahl.text();
}
void TForm1::MapWahlDropDown() {
    maps_.refresh(MapWahl, settings);
}
void TForm1::BotSkillSetupChange() {
    settings.BotSkill = BotSkillSetup.value();
}
void TForm1::PlayerNameSetupChange() {
    settings.PlayerName = PlayerNameSetup.text();
}
void TForm1::MaxClientsSetupChange() {
    settings.MaxClients = MaxClientsSetup.value();
}
void TForm1::HostnameSetupChange() {
    settings.Hostname = HostnameSetup.text();
}
void TForm1::DefFileConfigChange() {
    settings.DefFile = DefFileConfig.text();
}
void TForm1::CheatsSetupClick() {
    settings.Cheats = CheatsSetup.checked() ? 1 : 0;
}
void TForm1::RealModeSetupClick() {
    settings.RealMode = RealModeSetup.checked() ? 1 : 0;
}
void TForm1::ExitSaveClick() {
    settings.SaveSettings = ExitSave.checked() ? 1 : 0;
}

void TForm1::WelcheHandChange() {
    // A text that choiceNumber does not recognise gives no number, and the previous hand stays in
    // the settings.
    if (const auto hand = choiceNumber(kHandNames, WelcheHand.text()))
        settings.Hand = *hand;
}

void TForm1::FadenkreuzChange() {
    // As with the hand, an unrecognised text leaves the last valid crosshair in place.
    if (const auto crosshair = choiceNumber(kCrosshairNames, Fadenkreuz.text()))
        settings.Crosshair = *crosshair;
}

void TForm1::KrazeSetupClick() {
    auto controls = botSelectionControls();
    // The selection has to come before the map list is brought up to date: followBot gets no bot
    // argument and learns of the choice only through the settings.
    selectBot(Bot::Kraze, controls, settings);
    maps_.followBot(MapWahl, settings);
}

void TForm1::ColdNightSetupClick() {
    auto controls = botSelectionControls();
    selectBot(Bot::ColdNight, controls, settings);
    maps_.followBot(MapWahl, settings);
}

void TForm1::BotPfadSetupChange() {
    // Stored first for the same reason: followBot sees the new directory only in the settings.
    storeBotDirectory(BotPfadSetup, settings);
    maps_.followBot(MapWahl, settings);
}

void TForm1::ZweiDuellClick() {
    auto controls = dmFlagControls();
    // Unlike switchStep and resetDMFlags, applyPreset is given the controls alone and not the
    // settings. The same holds for the other three presets.
    applyPreset(controls, DMFlagPreset::ZweiDuell);
}

void TForm1::VierWenigerClick() {
    auto controls = dmFlagControls();
    applyPreset(controls, DMFlagPreset::VierWeniger);
}

void TForm1::VierMehrClick() {
    auto controls = dmFlagControls();
    applyPreset(controls, DMFlagPreset::VierMehr);
}

void TForm1::TeamplayClick() {
    auto controls = dmFlagControls();
    applyPreset(controls, DMFlagPreset::Teamplay);
}

void TForm1::SetDMFlagClick() {
    // Goes the other way round from the check boxes: here the number typed into ShowDMFlags is the
    // source.
    setDMFlagsFromText(dmFlagControls(), settings);
}

void TForm1::ResetDMFlagsClick() {
    auto controls = dmFlagControls();
    resetDMFlags(controls, settings);
}

void TForm1::BotConfigAnwahlChange() {
    // The memo is not passed along, so choosing a name leaves the shown text alone until Load is
    // clicked.
    chooseBotFile(BotConfigAnwahl, settings);
}

void TForm1::BotConfigLoadClick() {
    auto controls = botFileControls();
    loadBotFile(controls, settings);
}

void TForm1::BotConfigSaveClick() {
    auto controls = botFileControls();
    saveBotFile(controls, settings);
}

// Saving is passed in as a callback, so runLaunch decides whether and when it happens. The
// callback gathers its own controls because the settings file needs more of them than
// LaunchControls carries.
void TForm1::Button1Click() {
    auto controls = launchControls();
    runLaunch(controls, settings, shell_, [this] {
        const auto save = settingsControls();
        SaveSettingsFile(save, settings);
    });
}

void TForm1::InfoButtonClick() {
    // The dialog is created after this window, so the pointer is null until setAboutDialog has
    // been called; a click before that does nothing.
    if (about_ != nullptr)
        app_.showModal(*about_);
}

std::string TForm1::launchCommandLine() const {
    // Built from the stored settings alone, without reading any control.
    return gameCommandLine(settings);
}

void TForm1::OpenScriptClick() {
    // Not connected in wireHandlers; whoever offers the menu entry calls it.
    openServerConfigScript(settings, shell_);
}

void TForm1::ApplicationHint() {
    // ToolTip doubles as the hint strip, so the first hint replaces its welcome text.
    ToolTip.setCaption(app_.hint());
}

}  // namespace quorvel
