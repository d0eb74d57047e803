/*
 * Gives top-level windows a title bar drawn inside them, as a child widget over a widened top
 * margin. While the switch is on, an application-wide filter adds a bar to each suitable window as
 * it is polished. The bar then watches its window's events to follow its size, title and state.
 * The style paints the bar and tells which button lies under the pointer, and the window system
 * does the moving and resizing once a press has started it.
 */
#include "qt/title_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

namespace quorvel::qt {

namespace {

bool ownTitleBars = false;
// The application is its parent, but switching the title bars off deletes it earlier.
QObject* newWindowsFilter = nullptr;

// The type must match exactly, so pop-ups, tool tips and tool windows get no bar, nor do frameless
// windows.
bool getsTitleBar(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !(widget.windowFlags() & Qt::FramelessWindowHint);
}

// Windows made elsewhere (message boxes, the folder chooser) get their title bar when they are
// first polished, which is before their size is taken from their layout.
class NewWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the events of every object in the application's main thread, so the
        // widget check is what makes the cast below valid. A second polish does no harm, as
        // addTitleBar skips a window that has a bar.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto& widget = static_cast<QWidget&>(*watched);
            if (getsTitleBar(widget))
                addTitleBar(widget);
        }
        return false;
    }
};

bool isFixedSize(const QWidget& window) {
    return window.minimumSize() == window.maximumSize();
}

}  // namespace

// Switching off only stops new bars; windows that already have one keep it. Deleting the filter
// object also takes it off the application.
void drawOwnTitleBars(bool draw) {
    if (draw == ownTitleBars)
        return;
    ownTitleBars = draw;
    if (draw) {
        newWindowsFilter = new NewWindows(qApp);
        qApp->installEventFilter(newWindowsFilter);
    } else {
        delete newWindowsFilter;
        newWindowsFilter = nullptr;
    }
}

bool drawsOwnTitleBars() {
    return ownTitleBars;
}

TitleBar* titleBarOf(const QWidget& window) {
    for (QObject* child : window.children()) {
        if (auto* bar = dynamic_cast<TitleBar*>(child))
            return bar;
    }
    return nullptr;
}

// The top margin and the window grow by the same height, so the contents keep their room: a fixed
// 400 by 300 window with a bar 24 high becomes 400 by 324. A window with no size set yet is left
// alone, as its layout will count the new margin.
void addTitleBar(QWidget& window) {
    if (!ownTitleBars || titleBarOf(window) != nullptr)
        return;
    auto* bar = new TitleBar(window);
    const int height = bar->sizeHint().height();
    QMargins margins = window.contentsMargins();
    margins.setTop(margins.top() + height);
    window.setContentsMargins(margins);
    if (isFixedSize(window))
        window.setFixedSize(window.width(), window.height() + height);
    else if (window.testAttribute(Qt::WA_Resized))
        window.resize(window.width(), window.height() + height);
    // A window that was not resized above sends no resize event now, so the bar is placed by hand;
    // later ones reach it through eventFilter.
    bar->setGeometry(0, 0, window.width(), height);
    bar->raise();
    bar->show();
}

ResizeEdge::ResizeEdge(QWidget& window, Qt::Edges edges) : QWidget(&window), edges_(edges) {
    setFocusPolicy(Qt::NoFocus);
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Both directions at once mean a corner. Bottom left gets the rising diagonal cursor, and the
    // other corner made here, bottom right, the falling one.
    if (horizontal && vertical)
        setCursor((edges == (Qt::LeftEdge | Qt::BottomEdge)) ? Qt::SizeBDiagCursor
                                                             : Qt::SizeFDiagCursor);
    else
        setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void ResizeEdge::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isFixedSize(*window()))
        return;
    // The native handle is null until the window has been created; after this call the window
    // system follows the pointer itself.
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemResize(edges_);
}

TitleBar::TitleBar(QWidget& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("titleBar"));
    // Moves have to arrive with no button held, since hovered_ is kept current from them.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(window.windowTitle());
    window.installEventFilter(this);
    // The strips are children of the window and not of the bar, because a child is clipped to its
    // parent and they lie outside the bar. The window deletes them.
    for (const Qt::Edges edges :
         {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::BottomEdge),
          Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge})
        edges_.push_back(new ResizeEdge(window, edges));
}

// The strips lie over the window's outermost pixels, where layouts keep a margin of their own.
// A window's size may be fixed once it is shown (a message box fits itself to its text), so
// whether they are there is decided anew as it changes, and they go while it fills the screen.
void TitleBar::placeEdges() {
    const int width = window_.width();
    const int height = window_.height();
    const int top = this->height();
    // If kEdge were 5, corner would be 20. In a 400 by 300 window with a bar 24 high, the left
    // strip would then be 5 by 256 from (0, 24) and the bottom one 360 by 5 from (20, 295).
    constexpr int corner = 4 * kEdge;
    for (ResizeEdge* edge : edges_) {
        QRect place;
        switch (edge->edges()) {
            case Qt::LeftEdge:
                place = QRect(0, top, kEdge, height - top - corner);
                break;
            case Qt::RightEdge:
                place = QRect(width - kEdge, top, kEdge, height - top - corner);
                break;
            case Qt::BottomEdge:
                place = QRect(corner, height - kEdge, width - 2 * corner, kEdge);
                break;
            default: {
                // The two strips' ends, as an L: only that much of the square takes the pointer.
                const bool left = edge->edges() & Qt::LeftEdge;
                place = QRect(left ? 0 : width - corner, height - corner, corner, corner);
                // The mask is in the strip's own coordinates: an upright bar at the outer side and
                // a flat one along the bottom. Clicks in the rest of the square reach the contents
                // below.
                QRegion shape(left ? 0 : corner - kEdge, 0, kEdge, corner);
                shape += QRegion(0, corner - kEdge, corner, kEdge);
                edge->setMask(shape);
                break;
            }
        }
        edge->setGeometry(place);
        edge->setVisible(!isFixedSize(window_) && !window_.isMaximized() &&
                         !window_.isFullScreen());
        // Contents added since the last call would otherwise lie over the strips and take their
        // clicks.
        edge->raise();
    }
}

// Worked out afresh from the window on each call; drawing and hit testing both rely on it, so a
// button that is not offered can be neither seen nor pressed.
QStyle::SubControls TitleBar::buttons() const {
    const Qt::WindowFlags flags = window_.windowFlags();
    QStyle::SubControls offered = QStyle::SC_None;
    // A minimized modal window would leave the windows it blocks with no way back to it.
    if ((flags & Qt::WindowMinimizeButtonHint) && !window_.isModal())
        offered |= QStyle::SC_TitleBarMinButton;
    if (maximizable())
        offered |=
            window_.isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    if (flags & Qt::WindowCloseButtonHint)
        offered |= QStyle::SC_TitleBarCloseButton;
    return offered;
}

bool TitleBar::maximizable() const {
    return (window_.windowFlags() & Qt::WindowMaximizeButtonHint) && !isFixedSize(window_);
}

// Painting, partRect and partAt all use these options, which keeps the drawn buttons and the
// places that react to the pointer in step.
QStyleOptionTitleBar TitleBar::options() const {
    QStyleOptionTitleBar options;
    options.initFrom(this);
    options.text = window_.windowTitle();
    options.icon = window_.windowIcon();
    const QStyle::SubControls offered = buttons();
    // The style draws what the flags name; each button only where the window does what it says.
    Qt::WindowFlags shown = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (offered & QStyle::SC_TitleBarMinButton)
        shown |= Qt::WindowMinimizeButtonHint;
    if (offered & (QStyle::SC_TitleBarMaxButton | QStyle::SC_TitleBarNormalButton))
        shown |= Qt::WindowMaximizeButtonHint;
    options.titleBarFlags = shown;
    options.titleBarState = static_cast<int>(window_.windowState().toInt());
    options.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | offered;
    if (window_.isActiveWindow()) {
        options.state |= QStyle::State_Active;
        options.titleBarState |= Qt::WindowActive;
    } else {
        options.state &= ~QStyle::State_Active;
        options.palette.setCurrentColorGroup(QPalette::Inactive);
    }
    // A held button wins over the hovered one: press Close and slide onto Maximize, and Close
    // stays lit and sunken. A button the window has meanwhile stopped offering is not lit.
    const QStyle::SubControl lit = pressed_ != QStyle::SC_None ? pressed_ : hovered_;
    if (lit != QStyle::SC_None && (offered & lit)) {
        options.activeSubControls = lit;
        options.state |= pressed_ == lit ? QStyle::State_Sunken : QStyle::State_MouseOver;
    }
    options.rect = rect();
    return options;
}

QSize TitleBar::sizeHint() const {
    QStyleOptionTitleBar options;
    options.initFrom(this);
    options.titleBarFlags = Qt::WindowTitleHint;
    const int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, this);
    // The text keeps 8 pixels of room even if the style's bar is lower: a font 17 high with a
    // style height of 22 gives 25.
    return {window_.width(), std::max(height, fontMetrics().height() + 8)};
}

QRect TitleBar::partRect(QStyle::SubControl part) const {
    const QStyleOptionTitleBar opts = options();
    return style()->subControlRect(QStyle::CC_TitleBar, &opts, part, this);
}

QStyle::SubControl TitleBar::partAt(const QPoint& place) const {
    const QStyleOptionTitleBar opts = options();
    const QStyle::SubControl part =
        style()->hitTestComplexControl(QStyle::CC_TitleBar, &opts, place, this);
    // The title text and the window icon count as no part, so a press on either moves the window.
    return (buttons() & part) ? part : QStyle::SC_None;
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Resize:
                // Only the width follows the window; the height stays as addTitleBar set it.
                setGeometry(0, 0, window_.width(), height());
                placeEdges();
                break;
            case QEvent::WindowTitleChange:
                setAccessibleName(window_.windowTitle());
                update();
                break;
            case QEvent::WindowStateChange:
                // Maximizing or restoring changes both whether the strips show and which of the
                // two size buttons is drawn.
                placeEdges();
                update();
                break;
            case QEvent::Show:
                // Once the window's own showing is done: it may fix its size there.
                QMetaObject::invokeMethod(this, &TitleBar::placeEdges, Qt::QueuedConnection);
                break;
            case QEvent::WindowIconChange:
            case QEvent::ActivationChange:
            case QEvent::ModifiedChange:
                update();
                break;
            default:
                break;
        }
    }
    // The window still has to handle these events itself, so none is held back.
    return false;
}

void TitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QStyleOptionTitleBar opts = options();
    style()->drawComplexControl(QStyle::CC_TitleBar, &opts, &painter, this);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Kept until the release, which acts only if it falls on the same button.
    pressed_ = partAt(event->position().toPoint());
    if (pressed_ != QStyle::SC_None) {
        update();
        return;
    }
    // Anywhere else the compositor moves the window, as with its own title bars.
    if (QWindow* handle = window_.windowHandle())
        handle->startSystemMove();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    const QStyle::SubControl part = partAt(event->position().toPoint());
    if (part != hovered_) {
        hovered_ = part;
        update();
    }
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None)
        return;
    const QStyle::SubControl button = pressed_;
    // Cleared before act, so the button is not left sunken while whatever act sets off is running.
    pressed_ = QStyle::SC_None;
    update();
    // A press taken off its button before the release does nothing, as with any button.
    if (partAt(event->position().toPoint()) == button)
        act(button);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here and not to mousePressEvent, so it starts no
    // second move. A window of fixed size does not react.
    if (event->button() == Qt::LeftButton &&
        partAt(event->position().toPoint()) == QStyle::SC_None && maximizable())
        act(window_.isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton);
}

void TitleBar::leaveEvent(QEvent* /*event*/) {
    // No more moves arrive once the pointer is outside, so the last button would stay lit.
    hovered_ = QStyle::SC_None;
    update();
}

void TitleBar::act(QStyle::SubControl button) {
    switch (button) {
        case QStyle::SC_TitleBarMinButton:
            window_.showMinimized();
            break;
        case QStyle::SC_TitleBarMaxButton:
            window_.showMaximized();
            break;
        case QStyle::SC_TitleBarNormalButton:
            window_.showNormal();
            break;
        case QStyle::SC_TitleBarCloseButton:
            // close asks the window first, and its close handler may refuse.
            window_.close();
            break;
        default:
            break;
    }
}

}  // namespace quorvel::qt
