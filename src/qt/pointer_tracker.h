#pragma once
// Where the pointer is, as the pointer's own events tell it: the window it is in and its place
// inside that window. Wayland gives a program no global pointer position, so a position mapped
// from one window's coordinates into another's finds the wrong window's control; the window the
// events came to is the only sure answer. The window is forgotten when the pointer leaves it,
// when it is hidden, and when a modal window blocks it (it then gets no pointer events).

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace quorvel::qt {

class PointerTracker : public QObject {
public:
    // Watches every window of the application from now on.
    PointerTracker();
    ~PointerTracker() override;
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // The innermost visible widget under the pointer, or null when the pointer is in no window
    // that takes its events.
    QWidget* widgetUnderPointer() const;
    // Whether the pointer's events have put it in a window that takes them.
    bool inWindow() const { return window_ != nullptr && window_->isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> window_;
    QPoint position_;  // in the window's own coordinates
};

}  // namespace quorvel::qt
