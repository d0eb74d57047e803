#pragma once
// A real main window on a temporary game directory, driven through the user doors exactly as
// the Qt view drives it: every user action goes through the application's dispatcher.

#include <memory>

#include "support/game_dir.h"
#include "support/recording.h"
#include "ui/program.h"

namespace quorvel::test {

struct FormHarness {
    // Runs start-up (FormCreate included) in `dir`; write any settings file before.
    explicit FormHarness(const GameDir& dir)
        : gameDir(dir), program(view, shell, AboutContacts{"me@example.org", "42",
                                                           "http://example.org/",
                                                           "http://bots.example.org/"}),
          form(*program.Form1) {}

    // User actions, each one event of the loop.
    template <class Control>
    void click(Control& control) {
        program.app.dispatch([&] { control.userClick(); });
    }
    template <class Control>
    void type(Control& control, const std::string& text) {
        program.app.dispatch([&] { control.userEdit(text); });
    }
    template <class Control>
    void choose(Control& control, std::size_t index) {
        program.app.dispatch([&] { control.userChoose(index); });
    }
    void step(forms::SpinEdit& spin, int direction) {
        program.app.dispatch([&] { spin.userStep(direction); });
    }
    void leave(forms::SpinEdit& spin) {
        program.app.dispatch([&] { spin.userLeave(); });
    }

    const GameDir& gameDir;
    RecordingView view;
    RecordingShell shell;
    Program program;
    TForm1& form;
};

}  // namespace quorvel::test
