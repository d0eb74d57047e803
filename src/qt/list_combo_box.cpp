#include "qt/list_combo_box.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace quorvel::qt {

ListComboBox::ListComboBox(QWidget* parent) : QComboBox(parent) {}

void ListComboBox::listWanted() {
    if (beforeList)
        beforeList();
}

void ListComboBox::showPopup() {
    listWanted();
    QComboBox::showPopup();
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
