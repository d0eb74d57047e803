// The main window's controls in the states and places of its layout. No handler is wired yet
// while they are made, so nothing runs.

#include <stdexcept>
#include <string_view>

#include "settings/choice_names.h"
#include "ui/tform1.h"

namespace quorvel {

using forms::BevelCut;
using forms::Bounds;
using forms::Button;
using forms::CheckBox;
using forms::Color;
using forms::ComboBox;
using forms::Edit;
using forms::GroupBox;
using forms::Label;
using forms::Memo;
using forms::Page;
using forms::PageControl;
using forms::Panel;
using forms::RadioButton;
using forms::SpinEdit;
using forms::SpinRange;

namespace {

// Sets the hint and returns the same control, so that creating a control and giving it a hint fit
// in one member initializer. T is deduced, so a Button comes back as a Button& and can bind to the
// reference member directly.
template <class T>
T& hinted(T& control, const char* hint) {
    control.setHint(hint);
    return control;
}

// Finds the table entry for a switch by its member name, which supplies the caption and hint. The
// returned reference points into kDMFlagSwitches and not to a copy.
const DMFlagSwitch& switchNamed(std::string_view name) {
    for (const auto& entry : kDMFlagSwitches) {
        // With a string_view on one side this compares the characters, not the addresses of two
        // literals.
        if (name == entry.name)
            return entry;
    }
    // Reached only when a name used in QV_SWITCH has no entry in the table. That is a programming
    // mistake, hence logic_error and not an AppError for the user; it stops the window from being
    // built.
    throw std::logic_error("unknown DM flag switch");
}

// Changes the colour alone; the family, height and weight stay at the Font defaults.
forms::Font fontWith(Color color) {
    forms::Font font;
    font.color = color;
    return font;
}

}  // namespace

// Makes one initializer for a DM flag box. The single NAME serves as the member, as the control's
// name and as the key into kDMFlagSwitches, so renaming a switch means changing the class, the
// table and the use here together. For example, QV_SWITCH(AllowHealth, 8, 16, 97, 17) creates the
// box "AllowHealth" in DMFlagGroup at 8, 16, sized 97 by 17, with the caption and hint of the
// table entry of that name.
#define QV_SWITCH(NAME, L, T, W, H)                                                                \
    NAME(                                                                                          \
        hinted(add<CheckBox>(#NAME, &DMFlagGroup, Bounds{L, T, W, H}, switchNamed(#NAME).caption), \
               switchNamed(#NAME).hint))

// Members are initialized in the order the class declares them, whatever the order written here. A
// parent must therefore be declared before its children, as Inhalt, Seite1, Limits and DMFragWahl
// are, since its address is taken for them; maps_ likewise needs MapWahl to exist. Places count
// from the parent: DMFragWahl at 80, 18 inside Limits at 208, 8 lies at 288, 26 on the page. The
// three game type buttons have the page as parent, not DMTypeWahl, so their places are page
// coordinates that happen to fall within the box.
TForm1::TForm1(forms::Application& app, Shell& shell)
    : Form("Form1", "Quorvel", Bounds{241, 172, 514, 329}, forms::FrameStyle::FixedSingle),
      Inhalt(add<PageControl>("Inhalt", nullptr, Bounds{0, 0, 513, 289})),
      Button1(hinted(add<Button>("Button1", nullptr, Bounds{424, 296, 89, 33}, "Launch"),
                     "Launch KP and Kraze!")),
      Launch(hinted(add<CheckBox>("Launch", nullptr, Bounds{416, 260, 73, 17}, "launch KP"),
                    "Launches KP after clicking on Launch")),
      ToolTip(add<Panel>("ToolTip", nullptr, Bounds{0, 296, 417, 33}, "Welcome to Quorvel!",
                         BevelCut::Raised, BevelCut::Lowered)),
      InfoButton(hinted(add<Button>("InfoButton", nullptr, Bounds{464, 0, 49, 17}, "Info"),
                        "Click here for information and links!")),
      ExitSave(hinted(
          add<CheckBox>("ExitSave", nullptr, Bounds{416, 241, 89, 17}, "Save settings", true),
          "Saves setting after clicking on Launch")),

      Seite1(add<Page>("Seite1", &Inhalt, "General Settings")),
      DMTypeWahl(
          hinted(add<GroupBox>("DMTypeWahl", &Seite1, Bounds{8, 8, 185, 81}, " Multiplayer "),
                 "Choose the multiplayer-mod")),
      DMNormal(add<RadioButton>("DMNormal", &Seite1, Bounds{16, 24, 113, 17}, "regular Deathmatch",
                                true)),
      DMLMS(add<RadioButton>("DMLMS", &Seite1, Bounds{16, 44, 113, 17}, "Last Man Standing")),
      DMTeamplay(add<RadioButton>("DMTeamplay", &Seite1, Bounds{16, 64, 113, 17}, "Bagman")),
      Limits(hinted(add<GroupBox>("Limits", &Seite1, Bounds{208, 8, 289, 113}, " Limits "),
                    "Set all the limits")),
      MapWahl(
          hinted(add<ComboBox>("MapWahl", &Seite1, Bounds{56, 98, 137, 21},
                               std::vector<std::string>{" ", "kpdm1", "kpdm2", "kpdm3", "kpdm4",
                                                        "kpdm5", "team_pv", "team_rc", "team_sr"},
                               "Map to play", true, 9),
                 "Choose the map you want to play or enter a map name")),
      BotSkillSetup(hinted(add<SpinEdit>("BotSkillSetup", &Seite1, Bounds{432, 90, 41, 22},
                                         SpinRange{0, 10, 1, 2}, 4),
                           "Set the bot-skill (0-10; not really a limit :)")),
      Trenner(add<Panel>("Trenner", &Seite1, Bounds{0, 128, 505, 9}, "")),
      MapLabel(add<Panel>("MapLabel", &Seite1, Bounds{8, 96, 41, 25}, "Map")),
      BotSkillLabel(add<Panel>("BotSkillLabel", &Seite1, Bounds{360, 88, 65, 25}, "Bot Skill")),
      PlayerSetupGroup(hinted(
          add<GroupBox>("PlayerSetupGroup", &Seite1, Bounds{0, 144, 193, 113}, " Player Setup "),
          "General player setup")),
      GameSetupGroup(hinted(
          add<GroupBox>("GameSetupGroup", &Seite1, Bounds{208, 144, 297, 113}, " Game Setup "),
          "General game setup")),

      DMFragWahl(hinted(
          add<SpinEdit>("DMFragWahl", &Limits, Bounds{80, 18, 49, 22}, SpinRange{0, 999, 5, 3}, 30),
          "Set the fraglimit (0 for no limit)")),
      DMTimeWahl(hinted(
          add<SpinEdit>("DMTimeWahl", &Limits, Bounds{80, 50, 49, 22}, SpinRange{0, 999, 5, 3}, 30),
          "Set the timelimit (0 for no limit)")),
      LMSFragWahl(hinted(
          add<SpinEdit>("LMSFragWahl", &Limits, Bounds{224, 18, 49, 22}, SpinRange{0, 10, 1, 2}, 5),
          "Set the Last Man Standing-frags (1-10)")),
      LMSTimeWahl(hinted(add<SpinEdit>("LMSTimeWahl", &Limits, Bounds{224, 50, 49, 22},
                                       SpinRange{5, 30, 5, 2}, 15),
                         "Set the timelimit to join LMS games (5-30 sec)")),
      LMSFragLabel(add<Panel>("LMSFragLabel", &Limits, Bounds{152, 16, 65, 25}, "LMS Frags")),
      LMSTimeLable(add<Panel>("LMSTimeLable", &Limits, Bounds{152, 48, 65, 25}, "LMS Time")),
      FraglimitLabel(add<Panel>("FraglimitLabel", &Limits, Bounds{8, 16, 65, 25}, "Fraglimit")),
      TimelimitLabel(add<Panel>("TimelimitLabel", &Limits, Bounds{8, 80, 65, 25}, "Cashlimit")),
      Panel2(add<Panel>("Panel2", &Limits, Bounds{8, 48, 65, 25}, "Timelimit")),
      CashLimitSetup(hinted(add<SpinEdit>("CashLimitSetup", &Limits, Bounds{80, 82, 57, 22},
                                          SpinRange{0, 10000, 100, 5}, 1000),
                            "Set the cashlimit for Bagman games")),

      PlayerNameLabel(
          add<Panel>("PlayerNameLabel", &PlayerSetupGroup, Bounds{8, 16, 57, 25}, "Name")),
      PlayerNameSetup(
          hinted(add<Edit>("PlayerNameSetup", &PlayerSetupGroup, Bounds{72, 18, 105, 21}, "Player"),
                 "Enter your (nick)name")),
      WelcheHand(hinted(add<ComboBox>("WelcheHand", &PlayerSetupGroup, Bounds{72, 50, 65, 21},
                                      choiceItems(kHandNames)),
                        "Choose you handness")),
      HandnessLabel(
          add<Panel>("HandnessLabel", &PlayerSetupGroup, Bounds{8, 48, 57, 25}, "Handness")),
      CrosshairLabel(
          add<Panel>("CrosshairLabel", &PlayerSetupGroup, Bounds{8, 80, 57, 25}, "Crosshair")),
      Fadenkreuz(hinted(add<ComboBox>("Fadenkreuz", &PlayerSetupGroup, Bounds{72, 82, 65, 21},
                                      choiceItems(kCrosshairNames)),
                        "Choose your crosshair")),

      KPDirLabel(
          add<Panel>("KPDirLabel", &GameSetupGroup, Bounds{16, 40, 89, 25}, "Kingpin directory")),
      BotDirLabel(
          add<Panel>("BotDirLabel", &GameSetupGroup, Bounds{16, 76, 89, 25}, "Kraze directory")),
      BotPfadSetup(hinted(add<Edit>("BotPfadSetup", &GameSetupGroup, Bounds{112, 78, 73, 21}),
                          "Your Kraze subdirectory")),
      KingpinPfad(hinted(add<Edit>("KingpinPfad", &GameSetupGroup, Bounds{112, 42, 161, 21}),
                         "Your Kingpin directory")),
      KrazeSetup(hinted(
          add<RadioButton>("KrazeSetup", &GameSetupGroup, Bounds{16, 16, 73, 17}, "KrazeBOT"),
          "Select the Bot you want to use")),
      ColdNightSetup(hinted(add<RadioButton>("ColdNightSetup", &GameSetupGroup,
                                             Bounds{112, 16, 89, 17}, "ColdNightBOT"),
                            "Select the Bot you want to use")),

      Seite2(add<Page>("Seite2", &Inhalt, "DM-Flags")),
      CurrentDMFlagsLabel(add<Label>("CurrentDMFlagsLabel", &Seite2, Bounds{304, 138, 85, 13},
                                     "Current DM Flags:")),
      DMFlagGroup(
          hinted(add<GroupBox>("DMFlagGroup", &Seite2, Bounds{8, 8, 273, 137}, " DM Flags "),
                 "Set the general game options")),
      OtherGroup(
          add<GroupBox>("OtherGroup", &Seite2, Bounds{304, 8, 193, 121}, " Other settings ")),
      ShowDMFlags(hinted(add<Edit>("ShowDMFlags", &Seite2, Bounds{312, 156, 73, 21}, "16"),
                         "Current DM-flags")),
      PreSetGroup(
          hinted(add<GroupBox>("PreSetGroup", &Seite2, Bounds{8, 152, 273, 97}, " Presets "),
                 "Some DM Flag presets")),
      SetDMFlag(hinted(add<Button>("SetDMFlag", &Seite2, Bounds{392, 156, 49, 22}, "Set"),
                       "Set the entered DM-flags")),
      ResetDMFlags(hinted(add<Button>("ResetDMFlags", &Seite2, Bounds{448, 156, 49, 22}, "Reset"),
                          "Reset all DM-flag settings")),

      QV_SWITCH(FallingDamage, 8, 112, 113, 17),
      QV_SWITCH(WeaponsStay, 8, 48, 97, 17),
      QV_SWITCH(AllowHealth, 8, 16, 97, 17),
      QV_SWITCH(AllowArmor, 8, 32, 97, 17),
      QV_SWITCH(SpawnFarthest, 8, 80, 97, 17),
      QV_SWITCH(SameMap, 128, 80, 97, 17),
      QV_SWITCH(TeamplayByModel, 128, 32, 137, 17),
      QV_SWITCH(ForceRespawn, 8, 64, 97, 17),
      QV_SWITCH(AllowExit, 128, 96, 97, 17),
      QV_SWITCH(InfiniteAmmo, 8, 96, 97, 17),
      QV_SWITCH(FixedFOV, 128, 112, 97, 17),
      QV_SWITCH(FriendlyDamage, 128, 48, 113, 17),
      QV_SWITCH(AutoAssignTeams, 128, 16, 113, 17),

      MaxClientsSetup(hinted(add<SpinEdit>("MaxClientsSetup", &OtherGroup, Bounds{88, 50, 41, 22},
                                           SpinRange{0, 32, 1, 2}, 16),
                             "Maximum no. of players (1-32)")),
      CheatsSetup(
          hinted(add<CheckBox>("CheatsSetup", &OtherGroup, Bounds{8, 100, 97, 17}, "Allow cheats"),
                 "Do you want to allow cheating?")),
      MaxClientsLabel(
          add<Panel>("MaxClientsLabel", &OtherGroup, Bounds{8, 48, 73, 25}, "Max clients")),
      RealModeSetup(hinted(
          add<CheckBox>("RealModeSetup", &OtherGroup, Bounds{8, 78, 129, 17}, "Enable Real Mode"),
          "Enables the DM Real Mode")),
      HostnameLabel(add<Panel>("HostnameLabel", &OtherGroup, Bounds{8, 16, 73, 25}, "Hostname")),
      HostnameSetup(
          add<Edit>("HostnameSetup", &OtherGroup, Bounds{88, 20, 89, 21}, "Kingpin Host")),

      ZweiDuell(
          hinted(add<Button>("ZweiDuell", &PreSetGroup, Bounds{8, 16, 81, 33}, "2 Player Duel"),
                 "Preset for a 1 on 1 duel")),
      VierWeniger(
          hinted(add<Button>("VierWeniger", &PreSetGroup, Bounds{96, 16, 81, 33}, "4- Deathmatch"),
                 "Preset for a 4 or less player DM")),
      VierMehr(
          hinted(add<Button>("VierMehr", &PreSetGroup, Bounds{184, 16, 81, 33}, "4+ Deathmatch"),
                 "Preset for a 4 or more player DM")),
      Teamplay(hinted(add<Button>("Teamplay", &PreSetGroup, Bounds{96, 56, 81, 33}, "Teamplay"),
                      "Preset for a teamplay match")),

      TabSheet1(add<Page>("TabSheet1", &Inhalt, "Bots")),
      Label2(add<Label>("Label2", &TabSheet1, Bounds{8, 8, 67, 13}, "Bot config file:")),
      BotFilesGroup(
          hinted(add<GroupBox>("BotFilesGroup", &TabSheet1, Bounds{368, 8, 129, 201}, " Bot files"),
                 "Access to the bot files")),
      BotDateiAnzeige(hinted(add<Memo>("BotDateiAnzeige", &TabSheet1, Bounds{8, 24, 353, 233}),
                             "Content of the config file")),

      Bevel1(add<forms::Bevel>("Bevel1", &BotFilesGroup, Bounds{8, 128, 113, 9})),
      Panel1(add<Panel>("Panel1", &BotFilesGroup, Bounds{44, 16, 41, 25}, "File")),
      BotConfigAnwahl(hinted(
          add<ComboBox>(
              "BotConfigAnwahl", &BotFilesGroup, Bounds{8, 44, 113, 21},
              std::vector<std::string>{"kpdm1", "kpdm2", "kpdm3", "kpdm4", "kpdm5", "botdata"}),
          "Choose a file or enter a new one")),
      BotConfigLoad(
          hinted(add<Button>("BotConfigLoad", &BotFilesGroup, Bounds{28, 72, 75, 25}, "Load"),
                 "Load the file")),
      BotConfigSave(
          hinted(add<Button>("BotConfigSave", &BotFilesGroup, Bounds{28, 104, 75, 25}, "Save"),
                 "Save data to the file")),
      DefFileLabel(add<Panel>("DefFileLabel", &BotFilesGroup, Bounds{16, 144, 97, 25},
                              ".def for ColdNight")),
      DefFileConfig(add<ComboBox>(
          "DefFileConfig", &BotFilesGroup, Bounds{8, 174, 113, 21},
          std::vector<std::string>{"bot.def", "bot1.def", "bot2.def", "bot_pd.def", "ladies.def"})),
      app_(app),
      shell_(shell),
      maps_(MapWahl.items()) {
    // All controls exist from here on. The body adds what the initializers above did not set:
    // colours, fonts, the read-only state and the links between labels and inputs.
    setBackground(Color::ButtonFace);

    // The font of the hint strip along the bottom, filled in completely before it is handed to
    // ToolTip.
    forms::Font strip;
    strip.family = "Times New Roman";
    // Letters 13 pixels high fit well within the strip's height of 33.
    strip.pixelHeight = 13;
    strip.bold = true;
    // Window is used here as the colour of the letters; the strip's own background is
    // InactiveCaption, set below.
    strip.color = Color::Window;
    ToolTip.setFont(strip);
    ToolTip.setBackground(Color::InactiveCaption);

    // selectBot is handed this panel as well, so this is only the look it starts with.
    BotSkillLabel.setBackground(Color::Menu);
    // Despite its name, this panel carries the caption "Cashlimit"; the one that reads "Timelimit"
    // is Panel2.
    TimelimitLabel.setFont(fontWith(Color::MenuText));
    Trenner.setHint("");

    // A second font that differs from the default in weight only, used for the bot's directory.
    forms::Font bold;
    bold.bold = true;
    BotPfadSetup.setFont(bold);
    // The path is shown, not entered: FormCreate writes it from the current directory, and no
    // handler listens to this field, so a typed change would never reach the settings.
    KingpinPfad.setReadOnly(true);
    // Gives the field the same background as BotSkillLabel, setting it apart from BotPfadSetup,
    // which can be edited.
    KingpinPfad.setBackground(Color::Menu);

    // Marks the strip as status text, because ApplicationHint replaces its caption while the
    // program runs.
    ToolTip.setStatus(true);
    // The label panel or label beside each input names it for assistive tools.
    MapLabel.setLabelFor(MapWahl);
    // Both controls sit on the page itself, just below the Limits box, although the hint jokes
    // about a limit.
    BotSkillLabel.setLabelFor(BotSkillSetup);
    // Left column of Limits: the panels start at 8 and are 65 wide, so they end at 73, and their
    // inputs begin at 80.
    FraglimitLabel.setLabelFor(DMFragWahl);
    // Paired by what the panel says and where it stands: Panel2 reads "Timelimit" and shares the
    // row of DMTimeWahl, at 48 and 50.
    Panel2.setLabelFor(DMTimeWahl);
    // The member names mislead here. TimelimitLabel reads "Cashlimit" and stands at 80 beside
    // CashLimitSetup at 82, so linking it to DMTimeWahl would announce the wrong limit.
    TimelimitLabel.setLabelFor(CashLimitSetup);
    // Right column of Limits: these two panels end at 152 + 65 = 217, and their inputs begin at
    // 224.
    LMSFragLabel.setLabelFor(LMSFragWahl);
    LMSTimeLable.setLabelFor(LMSTimeWahl);
    PlayerNameLabel.setLabelFor(PlayerNameSetup);
    // WelcheHand and Fadenkreuz take their items from kHandNames and kCrosshairNames, the same
    // tables their handlers search, so a listed item can be turned back into its number.
    HandnessLabel.setLabelFor(WelcheHand);
    CrosshairLabel.setLabelFor(Fadenkreuz);
    // Being read-only does not spare the field a name: its text can still be read out.
    KPDirLabel.setLabelFor(KingpinPfad);
    // The panel starts out as "Kraze directory", and selectBot receives it together with
    // BotPfadSetup.
    BotDirLabel.setLabelFor(BotPfadSetup);
    // This label stands above its field, not beside it: it ends at 138 + 13 = 151, and ShowDMFlags
    // begins at 156.
    CurrentDMFlagsLabel.setLabelFor(ShowDMFlags);
    HostnameLabel.setLabelFor(HostnameSetup);
    MaxClientsLabel.setLabelFor(MaxClientsSetup);
    // "Bot config file:" heads the memo with the file's content, which starts at 24, just under
    // the label's end at 21. The box for choosing the file is named by Panel1 in the next pair.
    Label2.setLabelFor(BotDateiAnzeige);
    Panel1.setLabelFor(BotConfigAnwahl);
    // Also placed above its input: the panel ends at 144 + 25 = 169, and the list begins at 174.
    DefFileLabel.setLabelFor(DefFileConfig);

    // Has to stay last. Texts and values given during construction, such as the "16" in
    // ShowDMFlags, are thereby not copied into the settings by a change handler. Loading the
    // settings file is left to FormCreate, which runs once the form is complete. A control added
    // to this layout also needs its line in wireHandlers if it is to respond to the user.
    wireHandlers();
}

#undef QV_SWITCH

}  // namespace quorvel
