/*
 * Runs the beforeList hook ahead of the base combo box's own handling, so that opening the list or
 * stepping through it works on entries the hook has just filled in, and reports each opening and
 * closing to assistive tools.
 */
#include "qt/list_combo_box.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QWheelEvent>

#include "qt/single_line_text.h"

namespace quorvel::qt {

ListComboBox::ListComboBox(QWidget* parent) : QComboBox(parent) {}

// With no hook set this does nothing; calling an empty std::function would throw.
void ListComboBox::listWanted() {
    if (beforeList)
        beforeList();
}

namespace {

void tellExpanded(QComboBox& box) {
    // The event's state marks which flags changed, not their new values, so expanded is set on
    // closing too.
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(&box, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void ListComboBox::showPopup() {
    listWanted();
    // The field's selection as the list takes the focus is no news (see quietSelection).
    if (lineEdit() != nullptr)
        quietSelection(*lineEdit(), [this] { QComboBox::showPopup(); });
    else
        QComboBox::showPopup();
    tellExpanded(*this);
}

void ListComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Sent after the base call, so a tool that asks back finds the list already closed.
    tellExpanded(*this);
}

void ListComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Alt+Down opens the list, which asks for it itself.
            if (!(event->modifiers() & Qt::AltModifier))
                listWanted();
            break;
        default:
            break;
    }
    QComboBox::keyPressEvent(event);
}

void ListComboBox::wheelEvent(QWheelEvent* event) {
    listWanted();
    QComboBox::wheelEvent(event);
}

}  // namespace quorvel::qt
