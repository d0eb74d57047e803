/*
 * Keeps line breaks out of a line edit by stepping in where text arrives from outside: the paste
 * key, the middle button, the context menu's Paste and a drop. The pastes meet in pasteFirstLine,
 * and a drop is rebuilt with shortened text; both cut with firstLineOf. Focus changes take a
 * separate path through quietSelection.
 */
#include "qt/single_line_text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace quorvel::qt {

// For example "ab\r\ncd" gives "ab", and a text that begins with a break gives an empty string.
QString firstLineOf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            return text.left(i);
    }
    return text;
}

namespace {

// Qt's own Paste entry of a line edit's standard menu: named in newer Qt versions, known by its
// (translated) text in older ones.
QAction* pasteActionOf(const QMenu& menu) {
    const QString text = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QStringLiteral("edit-paste") ||
            action->text().section(u'\t', 0, 0) == text)
            return action;
    }
    return nullptr;
}

}  // namespace

SingleLineEdit::SingleLineEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit starts out with a limit of 32767 characters, which this lifts.
    setMaxLength(kNoLengthLimit);
}

void SingleLineEdit::pasteFirstLine(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    const QString text = QGuiApplication::clipboard()->text(mode);
    // As Qt's own paste: an empty clipboard leaves a selection alone.
    if (text.isEmpty() && !hasSelectedText())
        return;
    // insert replaces the selection. A clipboard holding "\nabc" is not empty but its first line
    // is, so pasting it over a selection deletes the selection.
    insert(firstLineOf(text));
}

void SingleLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteFirstLine();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SingleLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Where the system has a selection clipboard, the middle button pastes it.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            // Without this the text would replace the selection instead of going in at the cursor.
            deselect();
            pasteFirstLine(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SingleLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (menu == nullptr)
        return;
    if (QAction* paste = pasteActionOf(*menu)) {
        // Qt's own paste slot has to go first, or one choice of the entry would paste twice, once
        // with the text uncut.
        QObject::disconnect(paste, &QAction::triggered, this, nullptr);
        QObject::connect(paste, &QAction::triggered, this, [this] { pasteFirstLine(); });
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SingleLineEdit::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (dropped == nullptr || !dropped->hasText() ||
        firstLineOf(dropped->text()) == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLine;
    firstLine.setText(firstLineOf(dropped->text()));
    QDropEvent shortened(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                         event->modifiers(), event->type());
    QLineEdit::dropEvent(&shortened);
    // The side that started the drag gets its answer from the original event, so the outcome of
    // the shortened one is copied back.
    event->setDropAction(shortened.dropAction());
    event->setAccepted(shortened.isAccepted());
}

}  // namespace quorvel::qt

namespace quorvel::qt {

// Qt's inner line control is a private class, so it is found by its class name among the children.
// Its signals are blocked while the change runs; if none is found, the blocker holds null and the
// change runs with signals on.
void quietSelection(QLineEdit& line, const std::function<void()>& change) {
    QObject* control = nullptr;
    for (QObject* child : line.children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            control = child;
    }
    {
        const QSignalBlocker blocker(control);
        change();
    }
    // The blocked signals include those that ask for a repaint, so the field is redrawn here.
    line.update();
}

void SingleLineEdit::focusInEvent(QFocusEvent* event) {
    quietSelection(*this, [&] { QLineEdit::focusInEvent(event); });
}

void SingleLineEdit::focusOutEvent(QFocusEvent* event) {
    quietSelection(*this, [&] { QLineEdit::focusOutEvent(event); });
}

}  // namespace quorvel::qt
