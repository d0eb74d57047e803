#pragma once
// Check boxes and radio buttons as Windows has them: the whole laid-out rectangle reacts to the
// mouse, not only the painted caption, and the arrow keys move the check inside a radio group.
// Their accessible interface reports the right role and state, and its actions act as a click,
// so that they reach the control's user door like the mouse does.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>

namespace quorvel::qt {

class ChoiceCheckBox : public QCheckBox {
public:
    explicit ChoiceCheckBox(QWidget* parent) : QCheckBox(parent) {}

protected:
    bool hitButton(const QPoint& position) const override;
};

// Radio buttons with the same parent form one group; which one is checked is the model's choice.
class ChoiceRadioButton : public QRadioButton {
public:
    explicit ChoiceRadioButton(QWidget* parent);

protected:
    bool hitButton(const QPoint& position) const override;
    // Up and Left go to the previous button of the group, Down and Right to the next, around
    // the ends; the button reached gets the focus and is clicked.
    void keyPressEvent(QKeyEvent* event) override;
};

// The accessible interface of our check boxes and radio buttons; null for other objects.
QAccessibleInterface* accessibleChoice(const QString& className, QObject* object);

}  // namespace quorvel::qt
