/*
 * Holds the state of the choice controls and decides when their handlers run. The user methods
 * ignore a disabled control, while the code setters work on it too. New state is stored first,
 * then the observer is told through changed(), and the control's own handler comes last, so both
 * see the new value.
 */
#include "forms/choice_controls.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quorvel::forms {

namespace {

// Sorted combo boxes order their items ignoring letter case.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values other than EOF, hence the casts for bytes above
        // 127.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

ComboBox::ComboBox(std::string name, Control* parent, Bounds bounds, std::vector<std::string> items,
                   std::string text, bool sorted, int dropDownRows)
    : Control(Kind::ComboBox, std::move(name), parent, bounds),
      text_(std::move(text)),
      items_(std::move(items)),
      sorted_(sorted),
      dropDownRows_(dropDownRows) {
    if (sorted_)
        std::stable_sort(items_.begin(), items_.end(), lessIgnoringCase);
}

void ComboBox::setText(std::string text) {
    text_ = std::move(text);
    changed();
}

void ComboBox::clearItems() {
    // The text field keeps its text; only the list is emptied.
    items_.clear();
    changed();
}

void ComboBox::addItem(std::string item) {
    if (sorted_) {
        // The search relies on the items being in this same order and places a new item after its
        // equals. std::move is only a cast, so item is still intact when upper_bound reads it.
        items_.insert(std::upper_bound(items_.begin(), items_.end(), item, lessIgnoringCase),
                      std::move(item));
    } else {
        items_.push_back(std::move(item));
    }
    changed();
}

void ComboBox::setItems(std::vector<std::string> items) {
    // An identical list does not notify the observer; a difference in letter case alone counts as
    // a new list.
    if (items == items_)
        return;
    items_ = std::move(items);
    changed();
}

void ComboBox::userDropDown() {
    if (enabled() && onDropDown)
        onDropDown();
}

void ComboBox::userEdit(std::string text) {
    if (!enabled())
        return;
    text_ = std::move(text);
    changed();
    if (onChange)
        onChange();
}

void ComboBox::userChoose(std::size_t index) {
    if (!enabled() || index >= items_.size())
        return;
    // Choosing the item that is already the text still runs onChange.
    text_ = items_[index];
    changed();
    if (onChange)
        onChange();
}

CheckBox::CheckBox(std::string name, Control* parent, Bounds bounds, std::string caption,
                   bool checked)
    : Control(Kind::CheckBox, std::move(name), parent, bounds),
      caption_(std::move(caption)),
      checked_(checked) {}

void CheckBox::setChecked(bool checked) {
    // Handlers such as switchStep add or subtract on every call, so a repeated state must not
    // reach them.
    if (checked == checked_)
        return;
    checked_ = checked;
    changed();
    if (onClick)
        onClick();
}

void CheckBox::userClick() {
    if (!enabled())
        return;
    checked_ = !checked_;
    changed();
    if (onClick)
        onClick();
}

RadioButton::RadioButton(std::string name, Control* parent, Bounds bounds, std::string caption,
                         bool checked)
    : Control(Kind::RadioButton, std::move(name), parent, bounds),
      caption_(std::move(caption)),
      checked_(checked) {}

void RadioButton::setState(bool checked) {
    checked_ = checked;
    changed();
}

void RadioButton::setChecked(bool checked) {
    if (!checked) {
        if (checked_)
            setState(false);
        return;
    }
    if (checked_)
        return;
    // Checking needs a parent, since the group is found among its children. The loop does not stop
    // at the first checked button, so it clears several if they were created checked.
    for (Control* sibling : parent()->children()) {
        if (sibling != this && sibling->kind() == Kind::RadioButton) {
            // The kind test above makes this cast valid, as a parent can hold controls of other
            // kinds.
            auto* radio = static_cast<RadioButton*>(sibling);
            if (radio->checked_)
                radio->setState(false);
        }
    }
    // Set after the others are cleared, so the observer and onClick find this as the group's one
    // checked button.
    setState(true);
    if (onClick)
        onClick();
}

void RadioButton::userClick() {
    if (!enabled() || checked_)
        return;
    setChecked(true);
}

}  // namespace quorvel::forms
