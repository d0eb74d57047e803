#pragma once
// The application object: title, the current hint and its handler, the one place where
// handlers run, and modal dialogs. The view implements ApplicationView.

#include <functional>
#include <string>

#include "platform/app_error.h"

namespace quorvel::forms {

class Control;
class Form;

// What the application needs from whoever draws it.
class ApplicationView {
public:
    virtual ~ApplicationView() = default;
    virtual void showErrorBox(const std::string& title, const std::string& text) = 0;
    // Shows `form` modally and returns when it is hidden again.
    virtual void runModal(Form& form) = 0;
    // Ends the innermost modal loop showing `form`.
    virtual void endModal(Form& form) = 0;
};

// The error box's text: a full stop is appended when the last byte sorts after ".".
std::string errorBoxText(const std::string& message);

class Application {
public:
    explicit Application(std::string title = "Quorvel");

    const std::string& title() const { return title_; }
    void setView(ApplicationView* view) { view_ = view; }

    // Runs `handler`; an error escaping it (AppError or any standard exception) is shown in the
    // error box and the run goes on.
    void dispatch(const std::function<void()>& handler);
    // Shows one error in the error box, as dispatch does for an escaped error.
    void reportError(const AppError& error);

    // The idle-time hint rule: called each time the event loop is about to wait, with the control
    // under the pointer (null for none).
    void idle(const Control* underPointer);
    const std::string& hint() const { return hint_; }
    std::function<void()> onHint;

    void showModal(Form& form);
    void endModal(Form& form);

private:
    void showError(const std::string& message);
    std::string title_;
    std::string hint_;
    ApplicationView* view_ = nullptr;
};

}  // namespace quorvel::forms
