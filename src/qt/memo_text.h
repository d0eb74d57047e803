#pragma once
// The memo's editor. Its document and the model's bytes are kept in step edit by edit: each change
// of the document reaches the model as the replacement of one byte range, so a keystroke costs
// about the same however much text the memo holds. The document is read raw, so that a no-break
// space or a soft hyphen goes out as the byte it came in as. One paragraph break of the document
// is one CR LF of the model; every other UTF-16 unit is one byte. What comes in from the keyboard,
// an input method, the clipboard or a drop is shown as it will be saved: a character
// Windows-1252 lacks is a "?" on screen at once, as in the file.

#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "forms/text_controls.h"

class QMimeData;

namespace quorvel::qt {

class MemoEditor : public QPlainTextEdit {
public:
    using Dispatch = std::function<void(const std::function<void()>&)>;

    MemoEditor(QWidget* parent, forms::Memo& memo);

    // From now on every edit goes to the model, each as one run of `dispatch`.
    void connectEdits(Dispatch dispatch);
    // Shows the model's text, unless the document already holds it because it came from here.
    void showModelText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void documentChanged(int position, int removed, int added);
    std::size_t byteOffsetOf(int position) const;
    QString rawTextBetween(int from, int to) const;
    void reshowModelTextKeepingCursor();

    forms::Memo& memo_;
    Dispatch dispatch_;
    std::optional<std::uint64_t> shownRevision_;
    bool loading_ = false;
    bool ownEdit_ = false;
    // Whether every line break of the model's text is a CR LF, so that a position maps to its
    // byte through the block number alone.
    bool crLfOnly_ = true;
};

}  // namespace quorvel::qt
