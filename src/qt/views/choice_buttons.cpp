/*
 * Gives check boxes and radio buttons their hit area, arrow keys and accessible interface. An
 * arrow key collects the radio buttons under the same parent, looks for the next usable one,
 * focuses it and clicks it. The accessible actions end in click() too, so the mouse, the arrows
 * and assistive tools all raise the same button signals.
 */
#include "qt/views/choice_buttons.h"

#include <QKeyEvent>
#include <vector>

namespace quorvel::qt {

namespace {

class ChoiceAccessible : public QAccessibleWidget {
public:
    ChoiceAccessible(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text kind) const override {
        // A name set on the widget wins; the caption stands in only when there is none.
        if (kind == QAccessible::Name && button().accessibleName().isEmpty())
            return button().text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button().isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::pressAction(),
                           QAccessibleActionInterface::toggleAction()} +
               QAccessibleWidget::actionNames();
    }

    // Both act as a click: the model toggles or checks, runs the handler and the widget shows
    // its decision.
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction() ||
            name == QAccessibleActionInterface::toggleAction()) {
            // On a disabled button the action is used up without effect and does not reach the
            // base class.
            if (button().isEnabled())
                button().click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton& button() const { return *static_cast<QAbstractButton*>(widget()); }
};

// Follows the order of the parent's child list, which is therefore the order the arrows walk.
// Hidden and disabled buttons are included; the caller skips them.
std::vector<ChoiceRadioButton*> groupOf(QWidget& parent) {
    std::vector<ChoiceRadioButton*> group;
    for (QObject* child : parent.children()) {
        if (auto* radio = dynamic_cast<ChoiceRadioButton*>(child))
            group.push_back(radio);
    }
    return group;
}

}  // namespace

bool ChoiceCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

ChoiceRadioButton::ChoiceRadioButton(QWidget* parent) : QRadioButton(parent) {
    setAutoExclusive(false);  // the model decides which one is checked
}

bool ChoiceRadioButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void ChoiceRadioButton::keyPressEvent(QKeyEvent* event) {
    int direction = 0;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            direction = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            direction = 1;
            break;
        default:
            QRadioButton::keyPressEvent(event);
            return;
    }
    // The arrow counts as handled even when no other button can take it, so it does not go on to
    // the parent widget.
    event->accept();
    if (parentWidget() == nullptr)
        return;
    const std::vector<ChoiceRadioButton*> group = groupOf(*parentWidget());
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    std::ptrdiff_t self = 0;
    while (self < count && group[static_cast<std::size_t>(self)] != this)
        ++self;
    // Steps run from 1 to count - 1, so the search never comes back to this button, and a lone
    // button does nothing.
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        // The remainder keeps the sign in C++, hence the added count: Up on the first of three
        // gives (0 - 1) % 3 = -1, then 2, the last button.
        const std::ptrdiff_t index = ((self + direction * step) % count + count) % count;
        ChoiceRadioButton* next = group[static_cast<std::size_t>(index)];
        if (!next->isEnabled() || !next->isVisibleTo(parentWidget()))
            continue;
        next->setFocus(Qt::OtherFocusReason);
        next->click();
        return;
    }
}

// The subclasses have no Q_OBJECT, so they report Qt's own class names; the dynamic_cast tells
// them from plain Qt buttons, for which null leaves the choice to other factories.
QAccessibleInterface* accessibleChoice(const QString& className, QObject* object) {
    if (className == QLatin1String("QCheckBox")) {
        if (auto* box = dynamic_cast<ChoiceCheckBox*>(object))
            return new ChoiceAccessible(box, QAccessible::CheckBox);
    }
    if (className == QLatin1String("QRadioButton")) {
        if (auto* radio = dynamic_cast<ChoiceRadioButton*>(object))
            return new ChoiceAccessible(radio, QAccessible::RadioButton);
    }
    return nullptr;
}

}  // namespace quorvel::qt
