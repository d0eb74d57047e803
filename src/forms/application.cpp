/*
 * Runs handlers so that their errors end in a message box, and passes on hint changes and modal
 * dialogs. All drawing goes through view_; while it is null, errors are dropped and showModal
 * returns at once.
 */
#include "forms/application.h"

#include <exception>
#include <new>
#include <utility>

#include "forms/control.h"
#include "forms/form.h"

namespace quorvel::forms {

std::string errorBoxText(const std::string& message) {
    // "Out of memory" gains a full stop, while a final "!" or ")" sorts before "." and stays. The
    // cast makes bytes above 127 count as after "." where char is signed.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

Application::Application(std::string title) : title_(std::move(title)) {}

void Application::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AppError& error) {
        reportError(error);
    } catch (const std::bad_alloc&) {
        // Failures from the standard library reach the user as a message too, never as a crash.
        showError("Out of memory");
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

void Application::reportError(const AppError& error) {
    showError(error.what());
}

void Application::showError(const std::string& message) {
    if (view_ != nullptr)
        view_->showErrorBox(title_, errorBoxText(message));
}

void Application::idle(const Control* underPointer) {
    std::string hint = underPointer != nullptr ? underPointer->effectiveHint() : std::string();
    if (hint == hint_)
        return;
    // Stored before onHint runs, so the handler reads the new text from hint().
    hint_ = std::move(hint);
    if (onHint)
        onHint();
}

void Application::showModal(Form& form) {
    if (view_ != nullptr)
        view_->runModal(form);
}

void Application::endModal(Form& form) {
    if (view_ != nullptr)
        view_->endModal(form);
}

}  // namespace quorvel::forms
