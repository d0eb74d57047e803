// The main window's named setups: whole settings files of their own beside Quorvel.qvl.

#include "platform/app_error.h"
#include "platform/text_files.h"
#include "settings/setups.h"
#include "ui/tform1.h"

namespace quorvel {

void TForm1::SaveSetupAs(const std::string& name) {
    if (const std::string refusal = setupNameRefusal(name); !refusal.empty())
        throw AppError(refusal);
    refreshFromControls(launchControls(), settings);
    prepareSetupsFolder();
    SaveSettingsFile(settingsControls(), settings, setupFileName(name));
}

// The load at start finds every control as it was created; some of its steps leave a control
// alone for a value it does not know (a game mode, a handedness, a crosshair) or set only what
// is on (the switches, Real Mode, cheats). A later load starts from that same state, so that
// what it leaves behind is what a start would show, and no switch stays on without its bit.
void TForm1::returnToCreatedState() {
    KrazeSetup.setChecked(false);
    ColdNightSetup.setChecked(false);
    DMNormal.setChecked(true);
    RealModeSetup.setChecked(false);
    CheatsSetup.setChecked(false);
    WelcheHand.setText("");
    Fadenkreuz.setText("");
    settings.Crosshair = 0;
    auto dmFlags = dmFlagControls();
    resetDMFlags(dmFlags, settings);
}

void TForm1::LoadSetup(const std::string& name) {
    const std::string file = setupFileName(name);
    // Chosen from a list read earlier: a file gone since then, or one that cannot be read, is
    // said so with the load's own message before anything changes, so the window's values are
    // not traded for defaults.
    if (!fileExists(file))
        throw AppError("Cannot open file " + file);
    static_cast<void>(readWholeFile(file));
    returnToCreatedState();
    auto controls = settingsControls();
    LoadSettingsFile(
        controls, settings, [this](const AppError& error) { app_.reportError(error); }, file);
}

void TForm1::DeleteSetup(const std::string& name) {
    deleteSetupFile(name);
}

}  // namespace quorvel
