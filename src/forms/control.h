#pragma once
// The base of every control of the model: identity, place, hint and the observer a view uses.

#include <functional>
#include <string>
#include <vector>

#include "forms/geometry.h"

namespace quorvel::forms {

enum class Kind {
    Form,
    PageControl,
    Page,
    GroupBox,
    Panel,
    Label,
    Bevel,
    Edit,
    SpinEdit,
    ComboBox,
    CheckBox,
    RadioButton,
    Button,
    Memo,
};

class Control {
public:
    Control(Kind kind, std::string name, Control* parent, Bounds bounds);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    const std::vector<Control*>& children() const { return children_; }
    const Bounds& bounds() const { return bounds_; }

    const std::string& hint() const { return hint_; }
    void setHint(std::string hint);
    // The long part of the control's own hint: what follows the first "|", else all of it.
    std::string longHint() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    const Font& font() const { return font_; }
    void setFont(Font font);
    Color background() const { return background_; }
    void setBackground(Color color);

    // The hint the status strip shows for this control: its own, else its container's, outward
    // up to the window; the long part after the first "|".
    std::string effectiveHint() const;

    // A view's one way to watch the control: called after any change of its state.
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

protected:
    void changed() const;

private:
    Kind kind_;
    std::string name_;
    Control* parent_;
    std::vector<Control*> children_;
    Bounds bounds_;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    Font font_;
    Color background_ = Color::Default;
    std::function<void()> observer_;
};

}  // namespace quorvel::forms
