#include "qt/pointer_tracker.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace quorvel::qt {

PointerTracker::PointerTracker() {
    QCoreApplication::instance()->installEventFilter(this);
}

PointerTracker::~PointerTracker() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event) {
    // Only the windows' own events: the widgets' enter and leave follow from them, and a widget
    // without mouse tracking hears of no move at all.
    if (!watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    switch (event->type()) {
        case QEvent::Enter:
            window_ = window;
            position_ = static_cast<QEnterEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            window_ = window;
            position_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowBlocked:
            if (window_ == window)
                window_ = nullptr;
            break;
        default:
            break;
    }
    return false;
}

QWidget* PointerTracker::widgetUnderPointer() const {
    if (!inWindow())
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window_ || !top->isVisible())
            continue;
        if (!top->rect().contains(position_))
            return nullptr;  // held by a press that began inside, now outside the window
        QWidget* child = top->childAt(position_);
        return child != nullptr ? child : top;
    }
    return nullptr;
}

}  // namespace quorvel::qt
