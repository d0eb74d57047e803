#pragma once
// The program's windows together: the widget-to-control lookup across all of them and the idle
// hook that feeds the control under the pointer to the hint rule.
// The control under the pointer comes from the pointer's own events. Where the platform knows the
// pointer's place on the screen (X11, Windows), a pointer that no event places in a window, such
// as one over a window that a modal dialog blocks, is looked up at that place; Wayland knows no
// such place, and there it is over none of our controls.

#include <QMetaObject>
#include <QPoint>
#include <memory>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "qt/form_view.h"
#include "qt/pointer_tracker.h"

namespace quorvel::qt {

class WindowSet {
public:
    // The first form is the main window and is built at once; each other form's window is built
    // when it is first needed. Starts following the pointer each time the event loop is about to
    // wait (in every loop, modal ones included).
    WindowSet(forms::Application& app, const std::vector<forms::Form*>& forms);
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // The window of one of our forms, built now if it is not yet; null for a form not ours.
    FormView* viewOf(const forms::Form& form);
    // The window of the form if it has been built, else null.
    FormView* builtViewOf(const forms::Form& form) const;
    // The widget standing for the control, or null while it is not built.
    QWidget* widgetOf(const forms::Control& control) const;

    // The innermost control of any of our windows at a screen position: the widget there, or
    // the nearest widget above it that stands for a control; null over no window of ours.
    const forms::Control* controlAt(const QPoint& globalPosition) const;
    // The innermost control under the pointer, from the pointer's events; null over no window
    // of ours.
    const forms::Control* controlUnderPointer() const;
    // The hint rule for the control under the pointer; the idle hook calls it.
    void idle();

private:
    const forms::Control* controlOf(const QWidget* widget) const;

    PointerTracker pointer_;
    bool globalPointer_;  // the platform knows where on the screen the pointer is
    forms::Application& app_;
    std::vector<forms::Form*> forms_;
    std::vector<std::unique_ptr<FormView>> views_;  // one slot per form, empty until built
    QMetaObject::Connection idleHook_;
};

}  // namespace quorvel::qt
