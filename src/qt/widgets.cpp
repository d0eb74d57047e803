/*
 * Draws bevels, frames and labels, and turns key, mouse and focus events into calls on hooks such
 * as onClick, onStep and onLeave. The panel and the group frame store what their setters receive
 * and ask for a repaint; paintEvent() then draws from that state and the palette. The spin field
 * filters typed characters before QAbstractSpinBox sees them and passes steps and loss of focus to
 * its hooks, without working out a new value itself. Hooks may be empty, so each is tested before
 * it is called.
 */
#include "qt/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "forms/text_controls.h"
#include "qt/single_line_text.h"
#include "qt/text_codec.h"

namespace quorvel::qt {

namespace {

// One-pixel frame: raised is light on the top and left, dark on the bottom and right.
void drawBevel(QPainter& painter, QRect& rect, forms::BevelCut cut, const QPalette& palette) {
    // No cut takes no room: `rect` stays as it is, and the next bevel is drawn in its place.
    if (cut == forms::BevelCut::None)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = cut == forms::BevelCut::Raised ? light : dark;
    const QColor bottomRight = cut == forms::BevelCut::Raised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second, so the bottom left and top right corners, which both pairs of lines share,
    // take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    // The caller's rectangle shrinks by the frame just drawn, 100x40 to 98x38, so that a following
    // bevel or caption falls inside it.
    rect.adjust(1, 1, -1, -1);
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QLabel(parent) {
    // paintEvent() neither fills the background nor calls QLabel's, so Qt has to fill it
    // beforehand.
    setAutoFillBackground(true);
}

void BevelPanel::setLook(forms::BevelCut outer, forms::BevelCut inner, bool singleBorder) {
    outer_ = outer;
    inner_ = inner;
    singleBorder_ = singleBorder;
    update();
}

void BevelPanel::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
    // Sent after caption_ is stored, since a tool may ask for the name while it handles the event.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    if (singleBorder_) {
        painter.setPen(Qt::black);
        // With a one-pixel pen drawRect() reaches one pixel past the rectangle's width and height.
        // A 100x40 panel therefore passes 99x39 to cover columns 0 to 99 and rows 0 to 39.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    drawBevel(painter, area, outer_, palette());
    drawBevel(painter, area, inner_, palette());
    if (caption_.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

BevelLine::BevelLine(QWidget* parent) : QWidget(parent) {}

void BevelLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line lies along the lower edge: at height 10 the dark row is 8 and the light row 9.
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, bottom, width() - 1, bottom);
}

GroupFrame::GroupFrame(QWidget* parent) : QWidget(parent) {}

void GroupFrame::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // Half the font height puts the frame's top line behind the middle of the caption.
    const int top = metrics.height() / 2;
    // The 2 leaves room for the pen's extra pixel and for the light copy shifted by one. At 100x50
    // with a font height of 16, the dark frame covers columns 0 to 98 and rows 8 to 48, and the
    // light one ends at column 99 and row 49, the last of the widget.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (caption_.isEmpty())
        return;
    const QRect text(8, 0, metrics.horizontalAdvance(caption_), metrics.height());
    // Covers the stretch of frame behind the caption, so it must come after both frames and before
    // the text.
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    // QLabel guesses the format by default, and a caption that looks like markup would be shown as
    // rich text.
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
}

void ClickLabel::setLink(bool link) {
    if (link == link_)
        return;
    link_ = link;
    // A link can be reached with Tab, but a mouse click does not move the focus to it.
    setFocusPolicy(link ? Qt::TabFocus : Qt::NoFocus);
}

void ClickLabel::activate() {
    if (onClick)
        onClick();
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    // Accepting the event keeps the key from going on to the parent widget. With a modifier held,
    // or on a label that is no link, the key goes to QLabel.
    if (link_ && opens && event->modifiers() == Qt::NoModifier) {
        event->accept();
        activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Made after QLabel has finished painting, because a widget can have one active painter at a
    // time.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

// A click needs a left press on this label and a left release inside it; dragging out before the
// release cancels it. The result is worked out before pressed_ is cleared, and the handler runs
// last, after QLabel's own handling.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        activate();
}

SpinField::SpinField(QWidget* parent) : QAbstractSpinBox(parent), beep(&QApplication::beep) {
    // The field takes ownership of this editor, which lineEdit() returns from here on.
    setLineEdit(new SingleLineEdit(this));
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

// Only the direction is kept: 10 steps become 1 and -3 become -1, as the model knows the step
// size.
void SpinField::stepBy(int steps) {
    if (steps == 0 || !onStep)
        return;
    onStep(steps > 0 ? 1 : -1);
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
    // The model clamps; the buttons never grey out at a bound.
    return StepUpEnabled | StepDownEnabled;
}

bool SpinField::acceptsKeyText(const QString& text) {
    const std::string separator = toAnsi(QLocale().decimalPoint());
    // A separator that is not exactly one byte in the ANSI text falls back to a point.
    const char decimal = separator.size() == 1 ? separator[0] : '.';
    // An empty text, as from an arrow key or Shift, skips the loop and is accepted.
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // Tested before the control range below, which would let both through; Enter is thus
        // refused.
        if (code == u'\r' || code == u'\n')
            return false;
        if (code < 0x20 || code == 0x7F)
            continue;  // control keys: Backspace, Ctrl+C, ...
        const std::string byte = toAnsi(QString(ch));
        if (!forms::SpinEdit::acceptsKey(byte[0], decimal))
            return false;
    }
    return true;
}

void SpinField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // Past QAbstractSpinBox on purpose: its page keys would step the value ten times.
        QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    // Ctrl and Alt combinations are commands (select all, copy, ...), never typed characters.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!command && !acceptsKeyText(event->text())) {
        // A refused key is used up here, so it reaches neither the editor nor the parent widget.
        event->accept();
        if (beep)
            beep();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusInEvent(QFocusEvent* event) {
    // Its select-all on Tab, as a plain field's (see quietSelection).
    quietSelection(*lineEdit(), [&] { QAbstractSpinBox::focusInEvent(event); });
}

void SpinField::focusOutEvent(QFocusEvent* event) {
    quietSelection(*lineEdit(), [&] { QAbstractSpinBox::focusOutEvent(event); });
    // Runs on each loss of focus whatever its reason, a switch to another window included, and
    // after Qt's own handling.
    if (onLeave)
        onLeave();
}

KeyButton::KeyButton(QWidget* parent) : QPushButton(parent) {}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Accepted before click(), which runs the connected handlers at once; a disabled button
        // ignores click().
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

UnclosableWindow::UnclosableWindow() = default;

void UnclosableWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event makes close() fail as well, so the program has to hide or destroy the
    // window to remove it.
    event->ignore();
}

void UnclosableWindow::keyPressEvent(QKeyEvent* event) {
    // Escape stops here, while other keys go to QWidget, which passes on those it does not use.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quorvel::qt
