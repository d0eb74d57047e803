#include "qt/memo_text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "qt/text_codec.h"

namespace quorvel::qt {

namespace {

bool hasOnlyCrLfBreaks(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
                return false;
            ++i;
        } else if (bytes[i] == '\n') {
            return false;
        }
    }
    return true;
}

// Where `count` characters of the document starting at byte `from` of the model end in the model:
// a CR LF, a lone CR and a lone LF are one paragraph break each, as they were when shown.
std::size_t endOfCharacters(const forms::Memo& memo, std::size_t from, int count) {
    const std::size_t size = memo.size();
    std::size_t end = std::min(from, size);
    for (int i = 0; i < count && end < size; ++i) {
        const bool crLf = memo.at(end) == '\r' && end + 1 < size && memo.at(end + 1) == '\n';
        end += crLf ? 2 : 1;
    }
    return end;
}

// The model's bytes for a run of the document's raw text.
std::string memoBytesOfRaw(QStringView raw) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(raw.size()));
    for (const QChar unit : raw) {
        if (unit == QChar::ParagraphSeparator) {
            bytes += "\r\n";
        } else {
            bytes.push_back(ansiByteOf(unit.unicode()));
        }
    }
    return bytes;
}

// `text` as the memo will save it: each UTF-16 unit Windows-1252 lacks is a "?", as it is in the
// bytes. Line and paragraph breaks stay for the editor to make its own.
QString asSaved(const QString& text) {
    QString shown(text);
    for (QChar& unit : shown) {
        if (unit != QChar::ParagraphSeparator && unit != QChar::LineSeparator)
            unit = ansiCharOf(ansiByteOf(unit.unicode()));
    }
    return shown;
}

}  // namespace

MemoEditor::MemoEditor(QWidget* parent, forms::Memo& memo) : QPlainTextEdit(parent), memo_(memo) {
    QObject::connect(document(), &QTextDocument::contentsChange, this,
                     [this](int position, int removed, int added) {
                         documentChanged(position, removed, added);
                     });
}

void MemoEditor::connectEdits(Dispatch dispatch) {
    dispatch_ = std::move(dispatch);
}

void MemoEditor::showModelText() {
    if (ownEdit_) {
        // The model has just taken this editor's own edit.
        ownEdit_ = false;
        shownRevision_ = memo_.textRevision();
        return;
    }
    if (shownRevision_ == memo_.textRevision())
        return;
    const std::string& bytes = memo_.text();
    loading_ = true;
    setPlainText(memoFromAnsi(bytes));
    loading_ = false;
    crLfOnly_ = hasOnlyCrLfBreaks(bytes);
    shownRevision_ = memo_.textRevision();
}

std::size_t MemoEditor::byteOffsetOf(int position) const {
    if (crLfOnly_) {
        // Each paragraph break before the position is one byte more in the model.
        const int breaks = document()->findBlock(position).blockNumber();
        return static_cast<std::size_t>(position) + static_cast<std::size_t>(std::max(breaks, 0));
    }
    return endOfCharacters(memo_, 0, position);
}

QString MemoEditor::rawTextBetween(int from, int to) const {
    // The document's last character is its closing paragraph mark, which the model never holds.
    to = std::min(to, document()->characterCount() - 1);
    if (to <= from)
        return {};
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void MemoEditor::reshowModelTextKeepingCursor() {
    const int position = textCursor().position();
    shownRevision_.reset();
    showModelText();
    QTextCursor cursor(document());
    cursor.setPosition(std::min(position, document()->characterCount() - 1));
    setTextCursor(cursor);
}

void MemoEditor::documentChanged(int position, int removed, int added) {
    if (loading_ || !dispatch_)
        return;
    // Qt may report a wider range than what changed (the closing paragraph mark among it); the
    // range is cut at the end on both sides, and the unchanged characters go back in as they were.
    const std::size_t offset = byteOffsetOf(position);
    const std::size_t end = endOfCharacters(memo_, offset, removed);
    const QString raw = rawTextBetween(position, position + added);
    const std::string inserted = memoBytesOfRaw(raw);
    dispatch_([&] {
        ownEdit_ = true;
        memo_.userReplace(offset, end - offset, inserted);
    });
    ownEdit_ = false;
    // A run that failed or changed the text otherwise leaves the model's text to be shown.
    showModelText();
    if (!crLfOnly_)
        crLfOnly_ = hasOnlyCrLfBreaks(memo_.text());
    // Text that came in by a way the entrances below do not see (an assistive technology's
    // insertion, say) may hold characters the bytes lack. The document must not be replaced
    // while it reports its own change, so it shows the model's text once this change is over;
    // until then each unit is still one byte, so positions keep mapping.
    if (raw != asSaved(raw))
        QTimer::singleShot(0, this, [this] { reshowModelTextKeepingCursor(); });
}

void MemoEditor::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would put a line separator inside the paragraph, a character the bytes have no
    // room for; it breaks the line as Enter does.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent plain(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    if (const QString text = event->text(); text != asSaved(text)) {
        QKeyEvent shown(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(), asSaved(text),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()),
                        event->device());
        QPlainTextEdit::keyPressEvent(&shown);
        event->setAccepted(shown.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* event) {
    // The text being composed is the input method's own; what it commits is the memo's.
    if (const QString text = event->commitString(); text != asSaved(text)) {
        QInputMethodEvent shown(event->preeditString(), event->attributes());
        shown.setCommitString(asSaved(text), event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&shown);
        event->setAccepted(shown.isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEditor::insertFromMimeData(const QMimeData* source) {
    // Pasted or dropped text as it will be saved; its line separators break lines too.
    if (source != nullptr && source->hasText()) {
        const QString text = source->text();
        const QString shown = asSaved(text).replace(QChar(QChar::LineSeparator), QChar(u'\n'));
        if (shown != text) {
            QMimeData lines;
            lines.setText(shown);
            QPlainTextEdit::insertFromMimeData(&lines);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace quorvel::qt
