// A push button.

#include <QSignalBlocker>

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

// Ties a push button widget to the model's button. A click goes through the host's user() into
// userClick, and sync() copies the model's caption into the widget with its signals blocked.
// Unlike a check box, the button has no checked state to take back from the model, so no sync
// follows the click here.
class ButtonView : public ControlView {
public:
    ButtonView(ViewHost& host, forms::Button& button, QWidget& parent)
        : ControlView(host, new KeyButton(&parent)), button_(button) {}

    void connectInput() override {
        QObject::connect(&push(), &QPushButton::clicked, &push(),
                         [this] { host_.user([&] { button_.userClick(); }); });
    }

    void sync() override {
        const QSignalBlocker blocker(&push());
        push().setText(fromAnsi(button_.caption()));
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Button; }

private:
    KeyButton& push() const { return static_cast<KeyButton&>(widget()); }
    forms::Button& button_;
};

}  // namespace

std::unique_ptr<ControlView> makeButtonView(ViewHost& host, forms::Control& control,
                                            QWidget& parent) {
    // The cast is unchecked: the control passed in must be a forms::Button.
    return std::make_unique<ButtonView>(host, static_cast<forms::Button&>(control), parent);
}

}  // namespace quorvel::qt
