#pragma once
// A window of the model: it owns its controls, in creation order (which is also the focus order
// within each container and the drawing order, later ones on top).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/control.h"

namespace quorvel::forms {

enum class FrameStyle {
    FixedSingle,  // main window: system menu with close, and minimize
    Dialog,       // fixed dialog frame without any title-bar button
};

class Form : public Control {
public:
    // `bounds` holds the screen position and the client area size.
    Form(std::string name, std::string caption, Bounds bounds, FrameStyle frame);

    const std::string& caption() const { return caption_; }
    FrameStyle frame() const { return frame_; }
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Control* find(const std::string& name) const;

    // Creates a control owned by this form; `parent` null means the form itself.
    template <class T, class... Args>
    T& add(std::string name, Control* parent, Args&&... args) {
        auto control = std::make_unique<T>(std::move(name), parent ? parent : this,
                                           std::forward<Args>(args)...);
        T& ref = *control;
        controls_.push_back(std::move(control));
        return ref;
    }

private:
    std::string caption_;
    FrameStyle frame_;
    std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace quorvel::forms
