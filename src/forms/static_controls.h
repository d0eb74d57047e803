#pragma once
// Controls that show and group: Button, Label, Panel, GroupBox, Bevel, PageControl and Page.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "forms/control.h"

namespace quorvel::forms {

class Button : public Control {
public:
    Button(std::string name, Control* parent, Bounds bounds, std::string caption);
    const std::string& caption() const { return caption_; }
    void userClick();  // mouse click or the focused button pressed from the keyboard
    std::function<void()> onClick;

private:
    std::string caption_;
};

// Plain text; with onClick set and a link look it is a link label.
class Label : public Control {
public:
    Label(std::string name, Control* parent, Bounds bounds, std::string caption);
    const std::string& caption() const { return caption_; }
    bool handCursor() const { return handCursor_; }
    void setHandCursor(bool hand);
    // The input this label names, for assistive tools; null for none.
    Control* labelFor() const { return labelFor_; }
    void setLabelFor(Control& control) { labelFor_ = &control; }
    void userClick();
    std::function<void()> onClick;

private:
    std::string caption_;
    bool handCursor_ = false;
    Control* labelFor_ = nullptr;
};

// A panel: label panels, separator strips, the status strip and the About title.
class Panel : public Control {
public:
    Panel(std::string name, Control* parent, Bounds bounds, std::string caption,
          BevelCut outer = BevelCut::Lowered, BevelCut inner = BevelCut::Raised);
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    BevelCut outerBevel() const { return outer_; }
    BevelCut innerBevel() const { return inner_; }
    bool singleBorder() const { return singleBorder_; }
    void setSingleBorder(bool border);
    // The input this label panel names, for assistive tools; null for none.
    Control* labelFor() const { return labelFor_; }
    void setLabelFor(Control& control) { labelFor_ = &control; }
    // Whether the panel is the program's status strip, whose every new caption assistive tools
    // announce.
    bool isStatus() const { return status_; }
    void setStatus(bool status) { status_ = status; }

private:
    std::string caption_;
    BevelCut outer_;
    BevelCut inner_;
    bool singleBorder_ = false;
    bool status_ = false;
    Control* labelFor_ = nullptr;
};

class GroupBox : public Control {
public:
    GroupBox(std::string name, Control* parent, Bounds bounds, std::string caption);
    const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

// A lowered line along the bottom edge of its rectangle.
class Bevel : public Control {
public:
    Bevel(std::string name, Control* parent, Bounds bounds);
};

class Page : public Control {
public:
    Page(std::string name, Control* parent, std::string caption);
    const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

// Its pages are its children, in tab order. Changing the page runs no handler.
class PageControl : public Control {
public:
    PageControl(std::string name, Control* parent, Bounds bounds);
    std::size_t activePage() const { return activePage_; }
    void setActivePage(std::size_t index);
    void userSelectPage(std::size_t index) { setActivePage(index); }

private:
    std::size_t activePage_ = 0;
};

}  // namespace quorvel::forms
