#pragma once
// Controls that hold an editable text: Edit, SpinEdit and Memo.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace quorvel::forms {

class Edit : public Control {
public:
    Edit(std::string name, Control* parent, Bounds bounds, std::string text = {});

    const std::string& text() const { return text_; }
    // Code door: onChange runs only when the text differs.
    void setText(std::string text);
    // User door: onChange runs after every edit.
    void userEdit(std::string text);

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    std::function<void()> onChange;

private:
    std::string text_;
    bool readOnly_ = false;
};

struct SpinRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    int maxLength = 0;  // characters the user may type, 0 for no limit
};

class SpinEdit : public Control {
public:
    SpinEdit(std::string name, Control* parent, Bounds bounds, SpinRange range, std::int32_t value);

    const std::string& text() const { return text_; }
    const SpinRange& range() const { return range_; }

    // The text read as an integer text; the minimum when it is not one. Never clamped.
    std::int32_t value() const;
    std::int32_t clamp(std::int64_t value) const;

    // Code doors: setText runs onChange only when the text differs; setValue clamps first.
    void setText(std::string text);
    void setValue(std::int32_t value);

    // User doors.
    void userEdit(std::string text);  // typing: onChange after every edit
    void userStep(int direction);     // arrows, Up/Down keys: value +- step, clamped
    void userLeave();                 // focus leaves: an out-of-bounds number is clamped
    // The typing filter: whether a typed character may go in (else the view beeps). Digits, "+",
    // "-", the decimal separator and control characters other than Enter pass.
    static bool acceptsKey(char ch, char decimalSeparator);

    std::function<void()> onChange;

private:
    void setTextAndNotify(std::string text, bool always);
    std::string text_;
    SpinRange range_;
};

// Multi-line text held as bytes with CR LF line breaks; no wrap, both scroll bars.
class Memo : public Control {
public:
    static constexpr std::size_t kCapacity = std::size_t{16} * 1024 * 1024;

    Memo(std::string name, Control* parent, Bounds bounds);

    const std::string& text() const;
    std::size_t size() const { return bytes_.size() - gapSize_; }
    // The byte at `offset`, which is below size(); unlike text(), never moves bytes.
    char at(std::size_t offset) const {
        return bytes_[offset < gapStart_ ? offset : offset + gapSize_];
    }
    // Throws AppError "Text exceeds memo capacity" when the text is longer than kCapacity.
    void setText(std::string text);
    void userEdit(std::string text);
    // User door for one edit: `removed` bytes from `offset` on give way to `inserted`, as
    // userEdit with the whole new text would; a range past the end is cut at the end.
    void userReplace(std::size_t offset, std::size_t removed, std::string_view inserted);

    // Changes with every change of the text, so that a view can tell a text it passed in itself
    // from a new one without comparing the two.
    std::uint64_t textRevision() const { return textRevision_; }

private:
    void moveGap(std::size_t offset);
    void setWhole(std::string text);

    // The bytes with a gap of unused ones at the place of the last edit, so that typing moves
    // only the bytes between two edits, not everything behind them; text() closes the gap.
    mutable std::string bytes_;
    mutable std::size_t gapStart_ = 0;
    mutable std::size_t gapSize_ = 0;
    std::uint64_t textRevision_ = 0;
};

}  // namespace quorvel::forms
