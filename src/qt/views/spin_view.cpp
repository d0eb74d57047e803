// A spin field: a numeric text with up and down buttons whose stepping and clamping are the
// model's.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <string>

#include "forms/text_controls.h"
#include "qt/single_line_text.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

// What assistive tools see of a spin field: the model's value and bounds, and Increase and
// Decrease actions that step as the arrow keys do.
class SpinAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinAccessible(SpinField* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return field().editor()->text();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return reading().value; }
    void setCurrentValue(const QVariant& value) override {
        if (field().isEnabled() && field().onSetValue)
            field().onSetValue(value.toInt());
    }
    QVariant maximumValue() const override { return reading().maximum; }
    QVariant minimumValue() const override { return reading().minimum; }
    QVariant minimumStepSize() const override { return reading().step; }

    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::increaseAction(),
                           QAccessibleActionInterface::decreaseAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        const bool up = name == QAccessibleActionInterface::increaseAction();
        const bool down = name == QAccessibleActionInterface::decreaseAction();
        if (!up && !down) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (field().isEnabled() && field().onStep)
            field().onStep(up ? 1 : -1);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    SpinField& field() const { return *static_cast<SpinField*>(widget()); }
    SpinField::Reading reading() const {
        return field().read ? field().read() : SpinField::Reading{};
    }
};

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
        field().onSetValue = [this](std::int32_t value) {
            host_.user([&] {
                spin_.userEdit(std::to_string(value));
                spin_.userLeave();
            });
        };
        field().read = [this] {
            return SpinField::Reading{spin_.value(), spin_.range().minimum, spin_.range().maximum,
                                      spin_.range().step};
        };
    }

    void sync() override {
        const QSignalBlocker blocker(&field());
        QLineEdit& editor = *field().editor();
        const QSignalBlocker editorBlocker(&editor);
        const QString text = fromAnsi(spin_.text());
        // The limit holds for typing only; a longer text set by the program stays whole.
        const int limit = spin_.range().maxLength > 0 ? spin_.range().maxLength : kNoLengthLimit;
        editor.setMaxLength(std::max(limit, static_cast<int>(text.size())));
        if (editor.text() == text)
            return;
        editor.setText(text);
        QAccessibleValueChangeEvent event(&field(), spin_.value());
        QAccessible::updateAccessibility(&event);
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    SpinField& field() const { return static_cast<SpinField&>(widget()); }
    forms::SpinEdit& spin_;
};

}  // namespace

QAccessibleInterface* accessibleSpin(const QString& className, QObject* object) {
    if (className != QLatin1String("QAbstractSpinBox"))
        return nullptr;
    auto* field = dynamic_cast<SpinField*>(object);
    return field != nullptr ? new SpinAccessible(field) : nullptr;
}

std::unique_ptr<ControlView> makeSpinView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<SpinView>(host, static_cast<forms::SpinEdit&>(control), parent);
}

}  // namespace quorvel::qt
