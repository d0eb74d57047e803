#pragma once
// Where a window of a fixed place goes on the screen it opens on.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quorvel::qt {

// The top-left corner for a window meant to cover `wanted`: its own place when it lies wholly
// inside `available` (the screen less its panels), else moved just enough to lie inside, and to
// the top-left of `available` on a side where it is larger than the screen (its title and its
// first controls stay in reach).
QPoint placeOnScreen(const QRect& wanted, const QRect& available);

// The place for a window of `size` meant at `wanted`: on the screen at that point (else the
// primary screen), by placeOnScreen. A scale factor (QT_SCALE_FACTOR, a high-dpi screen) makes
// the screen smaller in the window's units, so the fixed place may no longer fit on it.
QPoint placeOnItsScreen(const QPoint& wanted, const QSize& size);

// A window manager frames a window only once it is shown, and the frame (a title bar) may push
// a window placed by its own size off the screen. For the first moments after each showing,
// `window` is moved back by placeOnScreen as soon as its frame is known; a move the user makes
// later is left alone.
void keepFrameOnScreen(QWidget& window);

}  // namespace quorvel::qt
