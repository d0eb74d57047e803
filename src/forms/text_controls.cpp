/*
 * Holds the text behind single-line, numeric and multi-line inputs, with separate entry points for
 * code and for the user. Edit and SpinEdit store the text, then call changed(), then onChange, so
 * a handler reads the new text. SpinEdit keeps what was typed and converts it on demand. Memo
 * keeps a gap in its buffer to make neighbouring edits cheap, and counts revisions instead of
 * running a handler.
 */
#include "forms/text_controls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "forms/integer_text.h"
#include "platform/app_error.h"

namespace quorvel::forms {

Edit::Edit(std::string name, Control* parent, Bounds bounds, std::string text)
    : Control(Kind::Edit, std::move(name), parent, bounds), text_(std::move(text)) {}

void Edit::setText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    changed();
    if (onChange)
        onChange();
}

void Edit::userEdit(std::string text) {
    // A disabled or read-only edit takes no typing.
    if (!enabled() || readOnly_)
        return;
    text_ = std::move(text);
    changed();
    if (onChange)
        onChange();
}

void Edit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    changed();
}

SpinEdit::SpinEdit(std::string name, Control* parent, Bounds bounds, SpinRange range,
                   std::int32_t value)
    : Control(Kind::SpinEdit, std::move(name), parent, bounds),
      text_(formatInteger(value)),
      range_(range) {}

std::int32_t SpinEdit::value() const {
    return tryParseInteger(text_).value_or(range_.minimum);
}

std::int32_t SpinEdit::clamp(std::int64_t value) const {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, range_.minimum, range_.maximum));
}

void SpinEdit::setTextAndNotify(std::string text, bool always) {
    if (!always && text == text_)
        return;
    text_ = std::move(text);
    changed();
    if (onChange)
        onChange();
}

void SpinEdit::setText(std::string text) {
    setTextAndNotify(std::move(text), false);
}

void SpinEdit::setValue(std::int32_t value) {
    setText(formatInteger(clamp(value)));
}

void SpinEdit::userEdit(std::string text) {
    if (!enabled())
        return;
    setTextAndNotify(std::move(text), true);
}

void SpinEdit::userStep(int direction) {
    if (!enabled())
        return;
    // Computed in 64 bits, since value() can be near the 32-bit limits and the sum could overflow
    // before clamp sees it. With range 0 to 10, step 5 and text 8, a step up gives 13 and stores
    // 10.
    const std::int64_t next =
        static_cast<std::int64_t>(value()) + static_cast<std::int64_t>(direction) * range_.step;
    setText(formatInteger(clamp(next)));
}

void SpinEdit::userLeave() {
    const auto number = tryParseInteger(text_);
    // Text that is no number stays as typed, and a number in range keeps its spelling, so +5 is
    // not rewritten as 5.
    if (!number || (*number >= range_.minimum && *number <= range_.maximum))
        return;
    setTextAndNotify(formatInteger(clamp(*number)), true);
}

bool SpinEdit::acceptsKey(char ch, char decimalSeparator) {
    // Control characters (Backspace, Ctrl+C, ...) pass, except Enter, which only beeps.
    const auto byte = static_cast<unsigned char>(ch);
    // Where char is signed, bytes from 0x80 up would be negative and pass as control characters
    // without the cast.
    if (byte < 0x20)
        return ch != '\r';
    return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == decimalSeparator;
}

namespace {

// Room opened at an edit: typing this much more moves no bytes.
constexpr std::size_t kMemoGap = std::size_t{64} * 1024;

}  // namespace

Memo::Memo(std::string name, Control* parent, Bounds bounds)
    : Control(Kind::Memo, std::move(name), parent, bounds) {}

const std::string& Memo::text() const {
    // Callers get a reference to the buffer itself, so the gap must be cut out first; a later
    // userReplace can open one in it again.
    if (gapSize_ != 0) {
        bytes_.erase(gapStart_, gapSize_);
        gapSize_ = 0;
    }
    return bytes_;
}

void Memo::setWhole(std::string text) {
    bytes_ = std::move(text);
    gapStart_ = 0;
    gapSize_ = 0;
    ++textRevision_;
    changed();
}

void Memo::setText(std::string text) {
    if (text.size() > kCapacity)
        throw AppError("Text exceeds memo capacity");
    setWhole(std::move(text));
}

void Memo::userEdit(std::string text) {
    setWhole(std::move(text));
}

void Memo::moveGap(std::size_t offset) {
    if (gapSize_ == 0) {
        gapStart_ = offset;
        return;
    }
    char* data = bytes_.data();
    if (offset < gapStart_) {
        // The bytes between the new and old positions slide to the far side of the gap; source and
        // target may overlap, hence memmove.
        std::memmove(data + offset + gapSize_, data + offset, gapStart_ - offset);
    } else if (offset > gapStart_) {
        std::memmove(data + gapStart_, data + gapStart_ + gapSize_, offset - gapStart_);
    }
    gapStart_ = offset;
}

void Memo::userReplace(std::size_t offset, std::size_t removed, std::string_view inserted) {
    // Offset is cut first so that size() - offset cannot wrap below zero.
    offset = std::min(offset, size());
    removed = std::min(removed, size() - offset);
    moveGap(offset);
    gapSize_ += removed;  // the removed bytes lie right behind the gap
    // For abcdef without a gap, one byte removed at 2 and XY inserted: the gap of 1 grows to 65538
    // and is 65536 once XY is in.
    if (inserted.size() > gapSize_) {
        const std::size_t room = inserted.size() - gapSize_ + kMemoGap;
        bytes_.insert(gapStart_, room, '\0');
        gapSize_ += room;
    }
    std::copy(inserted.begin(), inserted.end(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += inserted.size();
    gapSize_ -= inserted.size();
    ++textRevision_;
    changed();
}

}  // namespace quorvel::forms
