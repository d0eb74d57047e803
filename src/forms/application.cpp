#include "forms/application.h"

#include <utility>

#include "forms/control.h"
#include "forms/form.h"

namespace quorvel::forms {

std::string errorBoxText(const std::string& message) {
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
    }
}

void Application::reportError(const AppError& error) {
    if (view_ != nullptr) view_->showErrorBox(title_, errorBoxText(error.what()));
}

void Application::idle(const Control* underPointer) {
    std::string hint = underPointer != nullptr ? underPointer->effectiveHint() : std::string();
    if (hint == hint_) return;
    hint_ = std::move(hint);
    if (onHint) onHint();
}

void Application::showModal(Form& form) {
    if (view_ != nullptr) view_->runModal(form);
}

void Application::endModal(Form& form) {
    if (view_ != nullptr) view_->endModal(form);
}

}  // namespace quorvel::forms
