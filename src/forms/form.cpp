/*
 * Sets a form up as a control without a parent and finds controls by exact name, the earliest
 * added winning among duplicates.
 */
#include "forms/form.h"

namespace quorvel::forms {

Form::Form(std::string name, std::string caption, Bounds bounds, FrameStyle frame)
    : Control(Kind::Form, std::move(name), nullptr, bounds),
      caption_(std::move(caption)),
      frame_(frame) {}

Control* Form::find(const std::string& name) const {
    for (const auto& control : controls_) {
        if (control->name() == name) return control.get();
    }
    return nullptr;
}

}  // namespace quorvel::forms
