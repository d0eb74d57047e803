// A radio button; the model decides which button of a group is checked.

#include <QRadioButton>
#include <QSignalBlocker>

#include "forms/choice_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

QRadioButton* makeButton(QWidget& parent) {
    auto* radio = new QRadioButton(&parent);
    radio->setAutoExclusive(false);  // the model decides which one is checked
    return radio;
}

class RadioView : public ControlView {
public:
    RadioView(ViewHost& host, forms::RadioButton& radio, QWidget& parent)
        : ControlView(host, makeButton(parent)), radio_(radio) {}

    void connectInput() override {
        QObject::connect(&button(), &QRadioButton::clicked, &button(),
                         [this] { userThenSync([&] { radio_.userClick(); }); });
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
