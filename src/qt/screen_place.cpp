#include "qt/screen_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace quorvel::qt {

namespace {

// One side: the start unless the end runs over, then back just enough, never before the lowest.
int within(int start, int length, int lowest, int room) {
    const int highest = lowest + room - length;
    return std::max(lowest, std::min(start, highest));
}

}  // namespace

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
