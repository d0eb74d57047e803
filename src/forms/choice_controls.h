#pragma once
// Controls the user chooses with: ComboBox, CheckBox and RadioButton.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "forms/control.h"

namespace quorvel::forms {

// An editable text field with a drop-down list. Code changes run nothing.
class ComboBox : public Control {
public:
    ComboBox(std::string name, Control* parent, Bounds bounds, std::vector<std::string> items,
             std::string text = {}, bool sorted = false, int dropDownRows = 8);

    const std::string& text() const { return text_; }
    const std::vector<std::string>& items() const { return items_; }
    bool sorted() const { return sorted_; }
    int dropDownRows() const { return dropDownRows_; }

    void setText(std::string text);
    void clearItems();
    void addItem(std::string item);  // at its sorted place when sorted, else last
    // Replaces the whole list in the order given: the caller's order wins over sorting, so a
    // sorted box can keep its own items first and others after them.
    void setItems(std::vector<std::string> items);

    void userEdit(std::string text);     // typing: onChange after every edit
    void userChoose(std::size_t index);  // the item becomes the text, then onChange
    // The user is about to use the list (opening it, or stepping through it with the keys or
    // the wheel): onDropDown runs first, so the list can be filled when it is needed.
    void userDropDown();

    std::function<void()> onChange;
    std::function<void()> onDropDown;

private:
    std::string text_;
    std::vector<std::string> items_;
    bool sorted_;
    int dropDownRows_;
};

class CheckBox : public Control {
public:
    CheckBox(std::string name, Control* parent, Bounds bounds, std::string caption,
             bool checked = false);

    const std::string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    // Code door: onClick runs only when the state changes.
    void setChecked(bool checked);
    // User door (click or space bar): toggles, then onClick.
    void userClick();

    std::function<void()> onClick;

private:
    std::string caption_;
    bool checked_;
};

// Radio buttons with the same parent form one group.
class RadioButton : public Control {
public:
    RadioButton(std::string name, Control* parent, Bounds bounds, std::string caption,
                bool checked = false);

    const std::string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    // Code door: checking an unchecked button unchecks its group silently, then runs onClick,
    // enabled or not. Unchecking runs nothing.
    void setChecked(bool checked);
    // User door: a click on an unchecked, enabled button checks it; on a checked one, nothing.
    void userClick();

    std::function<void()> onClick;

private:
    void setState(bool checked);
    std::string caption_;
    bool checked_;
};

}  // namespace quorvel::forms
