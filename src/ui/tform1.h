#pragma once
// The main window: every control as a named member in its laid-out state, and the handlers
// wired to their events. The handler bodies live in the subsystems' folders.

#include <array>

#include "bots/bot_file_editor.h"
#include "bots/bot_selection.h"
#include "bots/map_list.h"
#include "dmflags/dmflags.h"
#include "forms/application.h"
#include "forms/choice_controls.h"
#include "forms/form.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "launch/launch_sequence.h"
#include "platform/shell.h"
#include "settings/launch_settings.h"
#include "settings/settings_file.h"

namespace quorvel {

class TForm1 : public forms::Form {
public:
    TForm1(forms::Application& app, Shell& shell);

    // The dialog the Info button shows; created after the main window.
    void setAboutDialog(forms::Form* about) { about_ = about; }

    LaunchSettings settings;

    // Window level, over the page control where they overlap.
    forms::PageControl& Inhalt;
    forms::Button& Button1;
    forms::CheckBox& Launch;
    forms::Panel& ToolTip;
    forms::Button& InfoButton;
    forms::CheckBox& ExitSave;

    // "General Settings"
    forms::Page& Seite1;
    forms::GroupBox& DMTypeWahl;
    forms::RadioButton& DMNormal;
    forms::RadioButton& DMLMS;
    forms::RadioButton& DMTeamplay;
    forms::GroupBox& Limits;
    forms::ComboBox& MapWahl;
    forms::SpinEdit& BotSkillSetup;
    forms::Panel& Trenner;
    forms::Panel& MapLabel;
    forms::Panel& BotSkillLabel;
    forms::GroupBox& PlayerSetupGroup;
    forms::GroupBox& GameSetupGroup;
    // in Limits
    forms::SpinEdit& DMFragWahl;
    forms::SpinEdit& DMTimeWahl;
    forms::SpinEdit& LMSFragWahl;
    forms::SpinEdit& LMSTimeWahl;
    forms::Panel& LMSFragLabel;
    forms::Panel& LMSTimeLable;
    forms::Panel& FraglimitLabel;
    forms::Panel& TimelimitLabel;
    forms::Panel& Panel2;
    forms::SpinEdit& CashLimitSetup;
    // in PlayerSetupGroup
    forms::Panel& PlayerNameLabel;
    forms::Edit& PlayerNameSetup;
    forms::ComboBox& WelcheHand;
    forms::Panel& HandnessLabel;
    forms::Panel& CrosshairLabel;
    forms::ComboBox& Fadenkreuz;
    // in GameSetupGroup
    forms::Panel& KPDirLabel;
    forms::Panel& BotDirLabel;
    forms::Edit& BotPfadSetup;
    forms::Edit& KingpinPfad;
    forms::RadioButton& KrazeSetup;
    forms::RadioButton& ColdNightSetup;

    // "DM-Flags"
    forms::Page& Seite2;
    forms::Label& CurrentDMFlagsLabel;
    forms::GroupBox& DMFlagGroup;
    forms::GroupBox& OtherGroup;
    forms::Edit& ShowDMFlags;
    forms::GroupBox& PreSetGroup;
    forms::Button& SetDMFlag;
    forms::Button& ResetDMFlags;
    // in DMFlagGroup, in layout order
    forms::CheckBox& FallingDamage;
    forms::CheckBox& WeaponsStay;
    forms::CheckBox& AllowHealth;
    forms::CheckBox& AllowArmor;
    forms::CheckBox& SpawnFarthest;
    forms::CheckBox& SameMap;
    forms::CheckBox& TeamplayByModel;
    forms::CheckBox& ForceRespawn;
    forms::CheckBox& AllowExit;
    forms::CheckBox& InfiniteAmmo;
    forms::CheckBox& FixedFOV;
    forms::CheckBox& FriendlyDamage;
    forms::CheckBox& AutoAssignTeams;
    // in OtherGroup
    forms::SpinEdit& MaxClientsSetup;
    forms::CheckBox& CheatsSetup;
    forms::Panel& MaxClientsLabel;
    forms::CheckBox& RealModeSetup;
    forms::Panel& HostnameLabel;
    forms::Edit& HostnameSetup;
    // in PreSetGroup
    forms::Button& ZweiDuell;
    forms::Button& VierWeniger;
    forms::Button& VierMehr;
    forms::Button& Teamplay;

    // "Bots"
    forms::Page& TabSheet1;
    forms::Label& Label2;
    forms::GroupBox& BotFilesGroup;
    forms::Memo& BotDateiAnzeige;
    // in BotFilesGroup
    forms::Bevel& Bevel1;
    forms::Panel& Panel1;
    forms::ComboBox& BotConfigAnwahl;
    forms::Button& BotConfigLoad;
    forms::Button& BotConfigSave;
    forms::Panel& DefFileLabel;
    forms::ComboBox& DefFileConfig;

    // Handlers, named after control and event.
    void FormCreate();
    void DMNormalClick();
    void DMLMSClick();
    void DMTeamplayClick();
    void DMFragWahlChange();
    void DMTimeWahlChange();
    void LMSFragWahlChange();
    void LMSTimeWahlChange();
    void CashLimitSetupChange();
    void MapWahlChange();
    void MapWahlDropDown();
    void BotSkillSetupChange();
    void PlayerNameSetupChange();
    void WelcheHandChange();
    void FadenkreuzChange();
    void KrazeSetupClick();
    void ColdNightSetupClick();
    void BotPfadSetupChange();
    void MaxClientsSetupChange();
    void CheatsSetupClick();
    void RealModeSetupClick();
    void HostnameSetupChange();
    void ZweiDuellClick();
    void VierWenigerClick();
    void VierMehrClick();
    void TeamplayClick();
    void SetDMFlagClick();
    void ResetDMFlagsClick();
    void BotConfigAnwahlChange();
    void BotConfigLoadClick();
    void BotConfigSaveClick();
    void DefFileConfigChange();
    void Button1Click();
    void ExitSaveClick();
    void InfoButtonClick();
    void ApplicationHint();

    // The Launch button's menu: the command line a Launch would start now (one line for this
    // platform's command interpreter), and the bot's server config script opened with the
    // desktop's program. Both throw AppError.
    std::string launchCommandLine() const;
    void OpenScriptClick();

    // Named setups, from the Launch button's menu and the command line; each throws AppError.
    // SaveSetupAs brings the settings up to date as a Launch does first and writes what a Launch
    // would save into the setup's file; it starts nothing and writes no script. LoadSetup loads a
    // setup exactly as the settings file is loaded at start, from the state the controls are
    // created in, and leaves the settings file alone.
    void SaveSetupAs(const std::string& name);
    void LoadSetup(const std::string& name);
    void DeleteSetup(const std::string& name);

    // The switches in switch order (the settings file's and the presets' order).
    std::array<forms::CheckBox*, kSwitchCount> dmFlagSwitches() const;

    SettingsControls settingsControls();
    DMFlagControls dmFlagControls();
    BotSelectionControls botSelectionControls();
    BotFileControls botFileControls();
    LaunchControls launchControls();

private:
    void wireHandlers();
    void returnToCreatedState();

    forms::Application& app_;
    Shell& shell_;
    forms::Form* about_ = nullptr;
    MapCatalog maps_;
};

}  // namespace quorvel
