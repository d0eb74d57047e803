// A radio button; the model decides which button of a group is checked.

#include <QSignalBlocker>

#include "forms/choice_controls.h"
#include "qt/text_codec.h"
#include "qt/views/choice_buttons.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

class RadioView : public ControlView {
public:
    RadioView(ViewHost& host, forms::RadioButton& radio, QWidget& parent)
        : ControlView(host, new ChoiceRadioButton(&parent)), radio_(radio) {}

    void connectInput() override {
        // Whatever changed the button, it is a click for the model: checking an unchecked button
        // checks it and runs its handler; unchecking the checked one is refused.
        QObject::connect(&button(), &QRadioButton::toggled, &button(), [this](bool checked) {
            if (checked != radio_.checked())
                userThenSync([&] { radio_.userClick(); });
        });
    }

    void sync() override {
        const QSignalBlocker blocker(&button());
        button().setText(fromAnsi(radio_.caption()));
        button().setChecked(radio_.checked());
    }

private:
    QRadioButton& button() const { return static_cast<QRadioButton&>(widget()); }
    forms::RadioButton& radio_;
};

}  // namespace

std::unique_ptr<ControlView> makeRadioView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<RadioView>(host, static_cast<forms::RadioButton&>(control), parent);
}

}  // namespace quorvel::qt
