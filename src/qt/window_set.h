#pragma once
// The program's windows together: the widget-to-control lookup across all of them and the idle
// hook that feeds the control under the pointer to the hint rule.

#include <QMetaObject>
#include <QPoint>
#include <memory>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "qt/form_view.h"

namespace quorvel::qt {

class WindowSet {
public:
    // Builds a window for each form, in order, and starts following the pointer each time the
    // event loop is about to wait (in every loop, modal ones included).
    WindowSet(forms::Application& app, const std::vector<forms::Form*>& forms);
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    FormView* viewOf(const forms::Form& form) const;
    QWidget* widgetOf(const forms::Control& control) const;

    // The innermost control of any of our windows at a screen position: the widget there, or
    // the nearest widget above it that stands for a control; null over no window of ours.
    const forms::Control* controlAt(const QPoint& globalPosition) const;
    // The hint rule for the pointer at `globalPosition`; the idle hook calls it with the
    // cursor's position.
    void idleAt(const QPoint& globalPosition);

private:
    forms::Application& app_;
    std::vector<std::unique_ptr<FormView>> views_;
    QMetaObject::Connection idleHook_;
};

}  // namespace quorvel::qt
