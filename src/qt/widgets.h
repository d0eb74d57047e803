#pragma once
// The few widgets Qt lacks or that must behave like the model's controls rather than Qt's own:
// bevelled panels, bevel lines, group frames, clickable labels, spin fields and buttons that the
// Enter key presses.

#include <QAbstractSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

#include "forms/geometry.h"

namespace quorvel::qt {

// A panel: background, an outer and an inner one-pixel bevel, an optional single black border,
// and a centred caption.
class BevelPanel : public QWidget {
public:
    explicit BevelPanel(QWidget* parent);
    void setLook(forms::BevelCut outer, forms::BevelCut inner, bool singleBorder);
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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

// A label that reports a left click (press and release inside it).
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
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
    std::function<void()> beep;  // QApplication::beep unless replaced

    // Whether a key event may reach the text: false means it is refused with a beep.
    static bool acceptsKeyText(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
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
