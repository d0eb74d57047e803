#pragma once
// What assistive tools see of a single-line field's text (edits, the fields of combo boxes and
// spin fields): the text, caret and selection, one attribute run over the whole text (a screen
// reader builds what it speaks from the runs, and Qt's own reports every run empty), and edits
// that reach the text as typing does, so that every view hears them as user edits.

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/single_line_text.h"

namespace quorvel::qt {

class LineAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit LineAccessible(SingleLineEdit* line);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    SingleLineEdit& line() const { return *static_cast<SingleLineEdit*>(widget()); }
    bool editable() const;
};

// Our fields' accessible interface; null for other objects.
QAccessibleInterface* accessibleLine(const QString& className, QObject* object);

}  // namespace quorvel::qt
