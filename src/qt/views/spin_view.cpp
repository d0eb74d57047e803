// A spin field: a numeric text with up and down buttons whose stepping and clamping are the
// model's.

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "forms/text_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

class SpinView : public ControlView {
public:
    SpinView(ViewHost& host, forms::SpinEdit& spin, QWidget& parent)
        : ControlView(host, new SpinField(&parent)), spin_(spin) {}

    void connectInput() override {
        QObject::connect(
            field().editor(), &QLineEdit::textEdited, &field(),
            [this](const QString& text) { host_.user([&] { spin_.userEdit(toAnsi(text)); }); });
        field().onStep = [this](int direction) { host_.user([&] { spin_.userStep(direction); }); };
        field().onLeave = [this] { host_.user([&] { spin_.userLeave(); }); };
    }

    void sync() override {
        const QSignalBlocker blocker(&field());
        QLineEdit& editor = *field().editor();
        const QSignalBlocker editorBlocker(&editor);
        const QString text = fromAnsi(spin_.text());
        // The limit holds for typing only; a longer text set by the program stays whole.
        const int limit = spin_.range().maxLength > 0 ? spin_.range().maxLength : 32767;
        editor.setMaxLength(std::max(limit, static_cast<int>(text.size())));
        if (editor.text() != text)
            editor.setText(text);
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    SpinField& field() const { return static_cast<SpinField&>(widget()); }
    forms::SpinEdit& spin_;
};

}  // namespace

std::unique_ptr<ControlView> makeSpinView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<SpinView>(host, static_cast<forms::SpinEdit&>(control), parent);
}

}  // namespace quorvel::qt
