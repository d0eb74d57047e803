// A single-line text field.

#include <QLineEdit>
#include <QSignalBlocker>

#include "forms/text_controls.h"
#include "qt/single_line_text.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

class EditView : public ControlView {
public:
    EditView(ViewHost& host, forms::Edit& edit, QWidget& parent)
        : ControlView(host, new SingleLineEdit(&parent)), edit_(edit) {}

    void connectInput() override {
        // Any change of the text that is not the model's own (typing, or an assistive tool
        // setting the text) is a user edit; a read-only field refuses it and shows the model's
        // text again. The model's own changes are not heard: sync blocks the signals.
        QObject::connect(&line(), &QLineEdit::textChanged, &line(), [this](const QString& text) {
            if (edit_.readOnly()) {
                sync();
                return;
            }
            host_.user([&] { edit_.userEdit(toAnsi(text)); });
        });
    }

    void sync() override {
        const QSignalBlocker blocker(&line());
        const QString text = fromAnsi(edit_.text());
        if (line().text() != text)
            line().setText(text);
        line().setReadOnly(edit_.readOnly());
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    QLineEdit& line() const { return static_cast<QLineEdit&>(widget()); }
    forms::Edit& edit_;
};

}  // namespace

std::unique_ptr<ControlView> makeEditView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<EditView>(host, static_cast<forms::Edit&>(control), parent);
}

}  // namespace quorvel::qt
