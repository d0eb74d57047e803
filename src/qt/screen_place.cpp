#include "qt/screen_place.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quorvel::qt {

namespace {

// One side: the start unless the end runs over, then back just enough, never before the lowest.
int within(int start, int length, int lowest, int room) {
    const int highest = lowest + room - length;
    return std::max(lowest, std::min(start, highest));
}

// How long after a showing the frame may still arrive, and how often the window is moved for it
// at most (a window manager that keeps moving it back is not fought).
constexpr qint64 kFrameArrivesWithinMs = 3000;
constexpr int kMostMoves = 3;

class FramePlacement : public QObject {
public:
    explicit FramePlacement(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::Show) {
            shown_.start();
            moves_ = 0;
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   shown_.isValid() && shown_.elapsed() < kFrameArrivesWithinMs &&
                   moves_ < kMostMoves) {
            place();
        }
        return false;
    }

private:
    void place() {
        const QRect frame = window_.frameGeometry();
        if (frame == window_.geometry())
            return;  // not framed (yet): placed by its own size already
        const QScreen* screen = window_.screen();
        if (screen == nullptr)
            return;
        const QPoint target = placeOnScreen(frame, screen->availableGeometry());
        if (target != frame.topLeft()) {
            ++moves_;
            window_.move(target);
        }
    }

    QWidget& window_;
    QElapsedTimer shown_;
    int moves_ = 0;
};

}  // namespace

void keepFrameOnScreen(QWidget& window) {
    new FramePlacement(window);  // the window owns it
}

QPoint placeOnScreen(const QRect& wanted, const QRect& available) {
    if (available.isEmpty())
        return wanted.topLeft();
    return {within(wanted.x(), wanted.width(), available.x(), available.width()),
            within(wanted.y(), wanted.height(), available.y(), available.height())};
}

QPoint placeOnItsScreen(const QPoint& wanted, const QSize& size) {
    const QScreen* screen = QGuiApplication::screenAt(wanted);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return wanted;
    return placeOnScreen(QRect(wanted, size), screen->availableGeometry());
}

}  // namespace quorvel::qt
