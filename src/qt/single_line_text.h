#pragma once
// The line edit of every single-line field (edits, the editable combo boxes, spin fields). It adds
// no length limit of its own: the model has none, and a spin field sets its own. A pasted or
// dropped text goes in up to its first line break (CR or LF), as it does in the single-line
// fields of Windows, so that no field ever holds a line break.

#include <QClipboard>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <functional>
#include <limits>

namespace quorvel::qt {

// The length limit of a field that has none.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

// `text` up to its first CR or LF.
QString firstLineOf(const QString& text);

class SingleLineEdit : public QLineEdit {
public:
    explicit SingleLineEdit(QWidget* parent);

    // The clipboard's text up to its first line break in place of the selection, as one edit
    // by the user; nothing when the field is read-only.
    void pasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);
    // Where the caret is drawn, for assistive tools.
    QRect caretRect() const { return cursorRect(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The selection Qt makes as the focus comes by Tab and drops as it leaves is no news for
    // screen readers: they say a field's selection with the field, and would say it again,
    // before the field, and "Text unselected" after it.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Runs a change of the field's selection that assistive tools are not told of as one.
void quietSelection(QLineEdit& line, const std::function<void()>& change);

}  // namespace quorvel::qt
