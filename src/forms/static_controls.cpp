/*
 * Builds the controls that show and group, and handles clicks, captions and page changes. The
 * setters here store the new value first and then call changed(), so whatever that reaches can
 * already read the new state. A click runs its handler only when the control is enabled and a
 * handler is set.
 */
#include "forms/static_controls.h"

#include <utility>

namespace quorvel::forms {

Button::Button(std::string name, Control* parent, Bounds bounds, std::string caption)
    : Control(Kind::Button, std::move(name), parent, bounds), caption_(std::move(caption)) {}

void Button::userClick() {
    if (enabled() && onClick) onClick();
}

Label::Label(std::string name, Control* parent, Bounds bounds, std::string caption)
    : Control(Kind::Label, std::move(name), parent, bounds), caption_(std::move(caption)) {}

void Label::setHandCursor(bool hand) {
    handCursor_ = hand;
    changed();
}

void Label::userClick() {
    if (enabled() && onClick) onClick();
}

Panel::Panel(std::string name, Control* parent, Bounds bounds, std::string caption,
             BevelCut outer, BevelCut inner)
    : Control(Kind::Panel, std::move(name), parent, bounds),
      caption_(std::move(caption)),
      outer_(outer),
      inner_(inner) {}

void Panel::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed();
}

void Panel::setSingleBorder(bool border) {
    singleBorder_ = border;
    changed();
}

GroupBox::GroupBox(std::string name, Control* parent, Bounds bounds, std::string caption)
    : Control(Kind::GroupBox, std::move(name), parent, bounds), caption_(std::move(caption)) {}

Bevel::Bevel(std::string name, Control* parent, Bounds bounds)
    : Control(Kind::Bevel, std::move(name), parent, bounds) {}

// A page takes no bounds from its caller and hands Control an all-zero rectangle.
Page::Page(std::string name, Control* parent, std::string caption)
    : Control(Kind::Page, std::move(name), parent, Bounds{}), caption_(std::move(caption)) {}

PageControl::PageControl(std::string name, Control* parent, Bounds bounds)
    : Control(Kind::PageControl, std::move(name), parent, bounds) {}

void PageControl::setActivePage(std::size_t index) {
    // An index past the last page is ignored, which also covers a control without pages, and
    // choosing the page already active reports no change. With three pages and the first active, 2
    // is accepted and 3 is not.
    if (index >= children().size() || index == activePage_) return;
    activePage_ = index;
    changed();
}

}  // namespace quorvel::forms
