#pragma once
// One control's widget: how it is made, how user input on it reaches the control's user doors,
// how it shows the control's own state and what it tells assistive tools. The window keeps what
// all kinds share (building order, focus order, stacking, fonts and colours, observers).

#include <QPalette>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "forms/control.h"
#include "forms/static_controls.h"

namespace quorvel::qt {

// What a control's view asks of its window.
class ViewHost {
public:
    // Runs a user action as one run of the application's dispatcher, unless the window is going.
    virtual void user(const std::function<void()>& action) = 0;
    virtual bool alive() const = 0;
    // The widget of another control of the window, or null while it is not built.
    virtual QWidget* widgetOf(const forms::Control& control) const = 0;
    // The page control shows its active page: builds that page's controls on its first showing.
    virtual void showPage(const forms::PageControl& pages) = 0;
    // The page is built in the pass now running.
    virtual void markPageOpen(const forms::Control& page) = 0;
    // Where the control's top-left corner lies in its widget's parent.
    virtual QPoint placeOf(const forms::Control& control) const = 0;

protected:
    virtual ~ViewHost() = default;
};

class ControlView {
public:
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    QWidget& widget() const { return *widget_; }

    // Hooks user input to the control's user doors, once the window's building pass is done.
    virtual void connectInput() {}
    // Shows the control's own state: caption, text, check, items.
    virtual void sync() {}
    // Where the control's own background colour goes.
    virtual QPalette::ColorRole backgroundRole() const { return QPalette::Window; }
    // Whether the widget is put at the control's bounds when it is made; pages are placed by
    // their tabs and labels by their text.
    virtual bool placedAtBounds() const { return true; }
    // Whether the widget shows or hides with the control; pages are shown by their tabs.
    virtual bool followsVisibility() const { return true; }

protected:
    ControlView(ViewHost& host, QWidget* widget) : host_(host), widget_(widget) {}

    // A user action, after which the widget shows the model's state again: the model may have
    // refused or changed what the widget did on its own.
    void userThenSync(const std::function<void()>& action);

    ViewHost& host_;

private:
    QWidget* widget_;
};

}  // namespace quorvel::qt
