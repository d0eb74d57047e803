#pragma once
// Draws one window of the model: one widget per control at the control's bounds, kept in step
// with the model through each control's observer. User input goes only into the controls' user
// doors, each as one run of the application's dispatcher.

#include <QWidget>
#include <memory>
#include <unordered_map>

#include "forms/application.h"
#include "forms/form.h"

namespace quorvel::qt {

class FormView {
public:
    FormView(forms::Application& app, forms::Form& form);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    forms::Form& form() const { return form_; }
    QWidget& window() const { return *window_; }
    QWidget* widgetOf(const forms::Control& control) const;
    // The control a widget of this window stands for, or null.
    forms::Control* controlOf(const QWidget* widget) const;

private:
    QWidget* create(forms::Control& control);
    void connectInput(forms::Control& control, QWidget* widget);
    void placeAndOrder();
    void sync(forms::Control& control);
    void syncLook(forms::Control& control, QWidget& widget);
    void user(const std::function<void()>& action);

    struct Look {
        forms::Font font;
        forms::Color background = forms::Color::Default;
        bool enabled = true;
        bool visible = true;
    };

    bool alive_ = true;
    forms::Application& app_;
    forms::Form& form_;
    std::unique_ptr<QWidget> window_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    std::unordered_map<const QWidget*, forms::Control*> controls_;
    std::unordered_map<const forms::Control*, Look> looks_;
};

}  // namespace quorvel::qt
