#pragma once
// What the application object asks of the screen: the error box and modal windows.

#include <QEventLoop>
#include <map>
#include <string>

#include "forms/application.h"
#include "forms/form.h"

namespace quorvel::qt {

class WindowSet;

class QtView : public forms::ApplicationView {
public:
    // The windows that runModal shows; null until they are built (an error box before that has
    // no owner window).
    void setWindows(WindowSet* windows) { windows_ = windows; }

    // A critical message box with one OK button, over the active window of the program.
    void showErrorBox(const std::string& title, const std::string& text) override;
    // Shows the form's window application-modal and runs a nested loop until endModal.
    void runModal(forms::Form& form) override;
    void endModal(forms::Form& form) override;

private:
    WindowSet* windows_ = nullptr;
    std::map<const forms::Form*, QEventLoop*> modalLoops_;
};

}  // namespace quorvel::qt
