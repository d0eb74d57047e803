/*
 * Answers assistive tools from the live field and keeps no copy of its text, caret or selection.
 * Qt gets the object through accessibleLine and asks interface_cast for its text and editing
 * sides. Setting the value, inserting and deleting all end in replaceText, which checks that the
 * field can be edited, selects the range and overwrites it. Selection and caret calls move the
 * field's real selection and caret.
 */
#include "qt/views/line_accessible.h"

#include <QFontMetrics>
#include <algorithm>

namespace quorvel::qt {

LineAccessible::LineAccessible(SingleLineEdit* line)
    : QAccessibleWidget(line, QAccessible::EditableText) {}

void* LineAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Each base has its own address inside the object, so the cast must come before the pointer
    // turns into void*; returning plain this would hand Qt the wrong base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value)
        return line().text();
    return QAccessibleWidget::text(kind);
}

void LineAccessible::setText(QAccessible::Text kind, const QString& text) {
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    replaceText(0, characterCount(), text);
}

QAccessible::State LineAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    if (line().isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

bool LineAccessible::editable() const {
    return line().isEnabled() && !line().isReadOnly();
}

void LineAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A field has at most one selection, index 0. For another index, or with nothing selected,
    // both offsets stay 0.
    if (selectionIndex != 0 || !line().hasSelectedText())
        return;
    *startOffset = line().selectionStart();
    *endOffset = line().selectionEnd();
}

int LineAccessible::selectionCount() const {
    return line().hasSelectedText() ? 1 : 0;
}

void LineAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        line().deselect();
}

void LineAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    const int start = std::clamp(startOffset, 0, count);
    const int end = std::clamp(endOffset, 0, count);
    // A reversed range gives a negative length, which selects leftwards: with 10 characters, 8 to
    // 3 becomes start 8, length -5, and the caret ends at 3.
    line().setSelection(start, end - start);
}

int LineAccessible::cursorPosition() const {
    return line().cursorPosition();
}

void LineAccessible::setCursorPosition(int position) {
    line().setCursorPosition(position);
}

QString LineAccessible::text(int startOffset, int endOffset) const {
    // Without this, mid would take the negative length as "up to the end of the text".
    if (startOffset > endOffset)
        return {};
    return line().text().mid(startOffset, endOffset - startOffset);
}

int LineAccessible::characterCount() const {
    return static_cast<int>(line().text().size());
}

// From the caret's place, as far to the left or right as the text between them is wide.
QRect LineAccessible::characterRect(int offset) const {
    const QString shown = line().text();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = line().fontMetrics();
    const QRect caret = line().caretRect();
    const int caretAt = line().cursorPosition();
    // With the caret at offset 5, its centre at x 50 and 40 pixels of text before it, offset 2
    // with 16 pixels before it lies at 50 + 16 - 40 = 26.
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(caretAt));
    const QRect local(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return {line().mapToGlobal(local.topLeft()), local.size()};
}

int LineAccessible::offsetAtPoint(const QPoint& point) const {
    return line().cursorPositionAt(line().mapFromGlobal(point));
}

void LineAccessible::scrollToSubstring(int startIndex, int endIndex) {
    line().setCursorPosition(endIndex);
    // The last call decides where the caret stays: at startIndex.
    line().setCursorPosition(startIndex);
}

// The field has one look throughout: one run over the whole text, with no attributes of its own.
QString LineAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    // The offset just past the last character counts as valid: in a text of 5, offset 5 gets the
    // run 0 to 5 and 6 gets -1 and -1.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

void LineAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void LineAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

// As typing does: the view hears an edit by the user, which goes through the model's rules.
// Only the first line of the text goes in, as with a paste.
void LineAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (!editable())
        return;
    const int count = characterCount();
    const int start = std::clamp(startOffset, 0, count);
    // Unlike in setSelection, the end never falls before the start: 8 to 3 becomes the empty range
    // at 8, a pure insertion.
    const int end = std::clamp(endOffset, start, count);
    SingleLineEdit& field = line();
    field.setSelection(start, end - start);
    const QString firstLine = firstLineOf(text);
    // With no selection, del would remove the character after the caret, so an empty text on an
    // empty range must do nothing.
    if (firstLine.isEmpty() && end > start)
        field.del();
    else if (!firstLine.isEmpty())
        field.insert(firstLine);
}

QAccessibleInterface* accessibleLine(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit"))
        return nullptr;
    // A QLineEdit that is not a SingleLineEdit gets null here.
    auto* line = dynamic_cast<SingleLineEdit*>(object);
    return line != nullptr ? new LineAccessible(line) : nullptr;
}

}  // namespace quorvel::qt
