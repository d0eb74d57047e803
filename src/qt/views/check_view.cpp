// A check box whose state is the model's.

#include <QSignalBlocker>

#include "forms/choice_controls.h"
#include "qt/text_codec.h"
#include "qt/views/choice_buttons.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

class CheckView : public ControlView {
public:
    CheckView(ViewHost& host, forms::CheckBox& check, QWidget& parent)
        : ControlView(host, new ChoiceCheckBox(&parent)), check_(check) {}

    void connectInput() override {
        // Whatever toggled the box (mouse, space bar, an assistive tool's action or a plain
        // toggle()), the model toggles and decides, then the box shows the model's state again.
        // The box's own changes from sync are not heard: its signals are blocked then.
        QObject::connect(&box(), &QCheckBox::toggled, &box(), [this](bool checked) {
            if (checked != check_.checked())
                userThenSync([&] { check_.userClick(); });
        });
    }

    void sync() override {
        const QSignalBlocker blocker(&box());
        box().setText(fromAnsi(check_.caption()));
        box().setChecked(check_.checked());
    }

private:
    QCheckBox& box() const { return static_cast<QCheckBox&>(widget()); }
    forms::CheckBox& check_;
};

}  // namespace

std::unique_ptr<ControlView> makeCheckView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<CheckView>(host, static_cast<forms::CheckBox&>(control), parent);
}

}  // namespace quorvel::qt
