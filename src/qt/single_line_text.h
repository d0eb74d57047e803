#pragma once
// The line edit of every single-line field (edits, the editable combo boxes, spin fields). It adds
// no length limit of its own: the model has none, and a spin field sets its own. A pasted or
// dropped text goes in up to its first line break (CR or LF), as it does in the single-line
// fields of Windows, so that no field ever holds a line break.

#include <QClipboard>
#include <QLineEdit>
#include <QString>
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace quorvel::qt
