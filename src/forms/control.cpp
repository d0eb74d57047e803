/*
 * Links controls into a tree through their parents and reports state changes to one observer.
 * Setters call it directly, even when the new value equals the old one.
 */
#include "forms/control.h"

#include <utility>

namespace quorvel::forms {

Control::Control(Kind kind, std::string name, Control* parent, Bounds bounds)
    : kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds) {
    if (parent_ != nullptr) {
        // The parent keeps a plain pointer without owning the child, and destroying the child does
        // not remove it from the list.
        parent_->children_.push_back(this);
    }
}

void Control::setHint(std::string hint) {
    hint_ = std::move(hint);
    changed();
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    changed();
}

void Control::setFont(Font font) {
    font_ = std::move(font);
    changed();
}

void Control::setBackground(Color color) {
    background_ = color;
    changed();
}

namespace {

std::string longPartOf(const std::string& hint) {
    const auto bar = hint.find('|');
    // "Save|Writes the file" gives "Writes the file".
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace

std::string Control::longHint() const {
    return longPartOf(hint_);
}

std::string Control::effectiveHint() const {
    const Control* control = this;
    // A hint such as "Save|" is not empty, so it ends the climb and gives an empty result.
    while (control != nullptr && control->hint_.empty()) {
        control = control->parent_;
    }
    if (control == nullptr) {
        return {};
    }
    return longPartOf(control->hint_);
}

void Control::changed() const {
    if (observer_) {
        observer_();
    }
}

}  // namespace quorvel::forms
