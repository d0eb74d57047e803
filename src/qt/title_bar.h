#pragma once
// Title bars drawn by the program itself, for desktops whose compositor draws none (weston,
// GNOME's Wayland session). Qt 6.4 would draw its own there, but only after starting EGL and a
// GL driver, tens of megabytes for windows that draw no GL, and its title bars always offer
// minimize and maximize, whatever the window does. These are drawn by the widget style, as Qt
// draws a window inside a window, and offer only what the window does.

#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <vector>

namespace quorvel::qt {

// From now on every window and dialog of the application gets a title bar of its own (or, with
// false, no more of them): those made later when they are first shown, `addTitleBar` on those
// that need the room at once.
void drawOwnTitleBars(bool draw = true);
bool drawsOwnTitleBars();

// Puts a title bar over the window's content and makes the window that much taller, when the
// program draws its own; a window that has one keeps it. A window without a layout must place
// its children below `contentsRect().top()` itself.
void addTitleBar(QWidget& window);

class TitleBar;
TitleBar* titleBarOf(const QWidget& window);

// A strip along a window's edge where its title bar's window is sized by the pointer, as the
// compositor sizes windows whose frames it draws.
class ResizeEdge : public QWidget {
public:
    ResizeEdge(QWidget& window, Qt::Edges edges);
    Qt::Edges edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_;
};

class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget& window);

    // The buttons it offers: minimize for a window that may be minimized and blocks nobody,
    // maximize for a window that may be maximized and is not of a fixed size, close for one that
    // may be closed.
    QStyle::SubControls buttons() const;
    // Width of the strips along the sides and the bottom of a window the user may size.
    static constexpr int kEdge = 4;

    // Where the style draws a part of it, in its own coordinates.
    QRect partRect(QStyle::SubControl part) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStyleOptionTitleBar options() const;
    QStyle::SubControl partAt(const QPoint& place) const;
    void act(QStyle::SubControl button);
    bool maximizable() const;
    void placeEdges();

    QWidget& window_;
    std::vector<ResizeEdge*> edges_;  // children of the window, where it may be sized
    QStyle::SubControl hovered_ = QStyle::SC_None;
    QStyle::SubControl pressed_ = QStyle::SC_None;
};

}  // namespace quorvel::qt
