#pragma once
// Draws one window of the model: one widget per control at the control's bounds, kept in step
// with the model through each control's observer. User input goes only into the controls' user
// doors, each as one run of the application's dispatcher.
// A page's own controls get their widgets when the page is first shown (every tab is there from
// the start); until then their observers find no widget and do nothing, and each widget starts
// from its control's state at the moment it is built.

#include <QPoint>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/static_controls.h"
#include "qt/views/control_view.h"

namespace quorvel::qt {

class FormView : private ViewHost {
public:
    // `owner`, when given, is the window this one is shown over (it must outlive this view).
    FormView(forms::Application& app, forms::Form& form, QWidget* owner = nullptr);
    ~FormView() override;
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    forms::Form& form() const { return form_; }
    QWidget& window() const { return *window_; }
    QWidget* owner() const { return owner_; }
    // The widget standing for the control, or null while its page has not been shown yet.
    QWidget* widgetOf(const forms::Control& control) const override;
    // The control a widget of this window stands for, or null.
    forms::Control* controlOf(const QWidget* widget) const;

private:
    // Builds, in creation order, every control whose container is built and, inside a page,
    // whose page has been opened; then orders the keyboard and syncs the new widgets.
    void buildReady();
    bool ready(const forms::Control& control) const;
    const forms::Control* enclosingGroup(const forms::Control& control) const;
    QWidget& parentWidgetOf(const forms::Control& control) const;
    QPoint placeOf(const forms::Control& control) const override;
    void focusFirstNonLink();
    void orderFocus(const std::vector<forms::Control*>& built);
    QWidget* anchorBefore(QWidget& previous, const QWidget& widget) const;
    void sync(forms::Control& control);
    void syncLook(forms::Control& control, QWidget& widget, const ControlView* view);

    void user(const std::function<void()>& action) override;
    bool alive() const override { return alive_; }
    void showPage(const forms::PageControl& pages) override;
    void markPageOpen(const forms::Control& page) override;

    struct Look {
        forms::Font font;
        forms::Color background = forms::Color::Default;
        bool enabled = true;
        bool visible = true;
    };

    bool alive_ = true;
    forms::Application& app_;
    forms::Form& form_;
    QWidget* owner_;
    std::unique_ptr<QWidget> window_;
    std::unordered_map<const forms::Control*, std::unique_ptr<ControlView>> views_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    std::unordered_map<const QWidget*, forms::Control*> controls_;
    std::unordered_map<const forms::Control*, Look> looks_;
    std::unordered_set<const forms::Control*> openPages_;
};

}  // namespace quorvel::qt
