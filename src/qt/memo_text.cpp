#include "qt/memo_text.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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

std::string MemoEditor::bytesBetween(int from, int to) const {
    // The document's last character is its closing paragraph mark, which the model never holds.
    to = std::min(to, document()->characterCount() - 1);
    if (to <= from)
        return {};
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return memoBytesOfRaw(cursor.selectedText());
}

void MemoEditor::documentChanged(int position, int removed, int added) {
    if (loading_ || !dispatch_)
        return;
    // Qt may report a wider range than what changed (the closing paragraph mark among it); the
    // range is cut at the end on both sides, and the unchanged characters go back in as they were.
    const std::size_t offset = byteOffsetOf(position);
    const std::size_t end = endOfCharacters(memo_, offset, removed);
    const std::string inserted = bytesBetween(position, position + added);
    dispatch_([&] {
        ownEdit_ = true;
        memo_.userReplace(offset, end - offset, inserted);
    });
    ownEdit_ = false;
    // A run that failed or changed the text otherwise leaves the model's text to be shown.
    showModelText();
    if (!crLfOnly_)
        crLfOnly_ = hasOnlyCrLfBreaks(memo_.text());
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
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEditor::insertFromMimeData(const QMimeData* source) {
    // Pasted line separators break lines too.
    if (source != nullptr && source->hasText() &&
        source->text().contains(QChar(QChar::LineSeparator))) {
        QMimeData lines;
        lines.setText(source->text().replace(QChar(QChar::LineSeparator), QChar(u'\n')));
        QPlainTextEdit::insertFromMimeData(&lines);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace quorvel::qt
