#pragma once
// The few widgets Qt lacks or that must behave like the model's controls rather than Qt's own:
// bevelled panels, bevel lines, group frames, clickable labels, spin fields and buttons that the
// Enter key presses.

#include <QAbstractSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "forms/geometry.h"

namespace quorvel::qt {

// A panel: background, an outer and an inner one-pixel bevel, an optional single black border,
// and a centred caption. A label underneath, so that the input it names (its buddy) reports it
// as its label to assistive tools; it paints itself and keeps QLabel's own text empty.
class BevelPanel : public QLabel {
public:
    explicit BevelPanel(QWidget* parent);
    void setLook(forms::BevelCut outer, forms::BevelCut inner, bool singleBorder);
    // A new caption is announced to assistive tools as a change of the panel's name.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The status strip reports itself as a status bar.
    bool isStatus() const { return status_; }
    void setStatus(bool status) { status_ = status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool status_ = false;
    forms::BevelCut outer_ = forms::BevelCut::None;
    forms::BevelCut inner_ = forms::BevelCut::None;
    bool singleBorder_ = false;
    QString caption_;
};

// A lowered line along the bottom edge.
class BevelLine : public QWidget {
public:
    explicit BevelLine(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An etched frame with its caption set into the top edge; children keep the frame's own
// top-left corner as their origin.
class GroupFrame : public QWidget {
public:
    explicit GroupFrame(QWidget* parent);
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// A label that reports a left click (press and release inside it). A link also takes the focus
// from the Tab key, shows it with a focus frame, and is opened by Enter or the space bar.
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent);
    std::function<void()> onClick;

    bool isLink() const { return link_; }
    void setLink(bool link);
    // What a click does: the click handler, if any.
    void activate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
    bool link_ = false;
};

// A numeric field with up and down buttons whose behaviour is the model's: the buttons and the
// Up/Down keys step, leaving reports, and only digits, signs, the decimal separator and control
// keys may be typed (anything else, Enter too, beeps).
class SpinField : public QAbstractSpinBox {
public:
    explicit SpinField(QWidget* parent);

    QLineEdit* editor() const { return lineEdit(); }
    void stepBy(int steps) override;

    std::function<void(int)> onStep;  // +1 or -1
    std::function<void()> onLeave;
    // A value set from outside the keyboard (by an assistive tool), as if typed and left.
    std::function<void(std::int32_t)> onSetValue;
    // The value and bounds that assistive tools read; the field itself holds only its text.
    struct Reading {
        std::int32_t value = 0;
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t step = 1;
    };
    std::function<Reading()> read;
    std::function<void()> beep;  // QApplication::beep unless replaced

    // Whether a key event may reach the text: false means it is refused with a beep.
    static bool acceptsKeyText(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A push button that the Enter key presses while it has the focus, as the space bar does.
class KeyButton : public QPushButton {
public:
    explicit KeyButton(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A top-level window that the title bar cannot close (the dialog frame without buttons); Esc
// does nothing either. It is hidden only by the program.
class UnclosableWindow : public QWidget {
public:
    UnclosableWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvel::qt
