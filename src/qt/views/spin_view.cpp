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
// Its text is its field's: Qt sends the field's text and caret events from the spin field
// itself, and a reader reads them there.
class SpinAccessible : public QAccessibleWidget,
                       public QAccessibleValueInterface,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit SpinAccessible(SpinField* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    // Each interface is a separate base of this object, so the cast to it comes before the
    // conversion to void*: Qt casts the result straight back to the interface it asked for, and a
    // bare `this` would point at the wrong base. Other types, the action interface among them, are
    // answered by QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Both ends are set first, so a caller reads the empty range 0 to 0 when the editor offers no
    // text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (auto* text = lineText())
            text->selection(index, start, end);
    }
    int selectionCount() const override { return lineText() ? lineText()->selectionCount() : 0; }
    void addSelection(int start, int end) override {
        if (auto* text = lineText())
            text->addSelection(start, end);
    }
    void removeSelection(int index) override {
        if (auto* text = lineText())
            text->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override {
        if (auto* text = lineText())
            text->setSelection(index, start, end);
    }
    int cursorPosition() const override { return lineText() ? lineText()->cursorPosition() : 0; }
    void setCursorPosition(int position) override {
        if (auto* text = lineText())
            text->setCursorPosition(position);
    }
    QString text(int start, int end) const override {
        return lineText() ? lineText()->text(start, end) : QString();
    }
    int characterCount() const override { return lineText() ? lineText()->characterCount() : 0; }
    QRect characterRect(int offset) const override {
        return lineText() ? lineText()->characterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override {
        return lineText() ? lineText()->offsetAtPoint(point) : -1;
    }
    void scrollToSubstring(int start, int end) override {
        if (auto* text = lineText())
            text->scrollToSubstring(start, end);
    }
    // The range -1 to -1 stands when there is no text interface to fill it in.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = -1;
        return lineText() ? lineText()->attributes(offset, start, end) : QString();
    }
    void deleteText(int start, int end) override {
        if (auto* edit = lineEditable())
            edit->deleteText(start, end);
    }
    void insertText(int offset, const QString& text) override {
        if (auto* edit = lineEditable())
            edit->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        if (auto* edit = lineEditable())
            edit->replaceText(start, end, text);
    }

    // The value as text is what the editor shows at this moment, even half typed; currentValue()
    // gives the model's number instead.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return field().editor()->text();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return reading().value; }
    // A disabled field ignores the request, as does one whose handler is not yet connected. No
    // bounds are checked here: the number goes on to the handler set in SpinView::connectInput().
    // A variant that is no number arrives there as 0.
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
    // Increase and Decrease become one step of 1 or -1 through the same hook as
    // SpinField::stepBy(), so the size of the step stays with the model. Other names, such as the
    // focus action, go to the base class.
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
    // Looked up anew on each call and not kept. Qt's accessibility cache owns the interface, so
    // callers must not delete it.
    QAccessibleInterface* line() const {
        return QAccessible::queryAccessibleInterface(field().editor());
    }
    // Null both when the editor has no accessible interface and when that interface offers no
    // text, so callers need a single test.
    QAccessibleTextInterface* lineText() const {
        QAccessibleInterface* found = line();
        return found != nullptr ? found->textInterface() : nullptr;
    }
    QAccessibleEditableTextInterface* lineEditable() const {
        QAccessibleInterface* found = line();
        return found != nullptr ? found->editableTextInterface() : nullptr;
    }
    // Until connectInput() has set `read`, the bounds and value are those of a default Reading.
    SpinField::Reading reading() const {
        return field().read ? field().read() : SpinField::Reading{};
    }
};

// Joins the field to its model: connectInput() carries user actions to the model inside
// host_.user(), and sync() carries the model's text back. The model is held by reference and has
// to outlive the view.
class SpinView : public ControlView {
public:
    SpinView(ViewHost& host, forms::SpinEdit& spin, QWidget& parent)
        : ControlView(host, new SpinField(&parent)), spin_(spin) {}

    void connectInput() override {
        // textEdited is sent for the user's edits and not for setText(), so text written by sync()
        // does not come back as typing.
        QObject::connect(
            field().editor(), &QLineEdit::textEdited, &field(),
            [this](const QString& text) { host_.user([&] { spin_.userEdit(toAnsi(text)); }); });
        field().onStep = [this](int direction) { host_.user([&] { spin_.userStep(direction); }); };
        field().onLeave = [this] { host_.user([&] { spin_.userLeave(); }); };
        // A number set by an assistive tool takes the path of typing it and then leaving the
        // field: 250 becomes userEdit("250") followed by userLeave(). Both run within one
        // host_.user() call, in this order, since leaving has to find the new text in place.
        field().onSetValue = [this](std::int32_t value) {
            host_.user([&] {
                spin_.userEdit(std::to_string(value));
                spin_.userLeave();
            });
        };
        // Read from the model at each request, so there is no copy of the value or bounds to keep
        // up to date.
        field().read = [this] {
            return SpinField::Reading{spin_.value(), spin_.range().minimum, spin_.range().maximum,
                                      spin_.range().step};
        };
    }

    // The field and its editor are separate QObjects, and blocking one does not silence the other;
    // hence two blockers, both in force until the method returns.
    void sync() override {
        const QSignalBlocker blocker(&field());
        QLineEdit& editor = *field().editor();
        const QSignalBlocker editorBlocker(&editor);
        const QString text = fromAnsi(spin_.text());
        // The limit holds for typing only; a longer text set by the program stays whole.
        const int limit = spin_.range().maxLength > 0 ? spin_.range().maxLength : kNoLengthLimit;
        // Set before the text, because QLineEdit cuts what it is given to its maximum length. With
        // maxLength 3 and the text "12345", max(3, 5) gives 5 and the text stays whole; once the
        // model's text is short again, the next sync() returns the limit to 3. A maxLength of 0 or
        // less means no limit.
        editor.setMaxLength(std::max(limit, static_cast<int>(text.size())));
        // Writing an equal text again would move the cursor to the end and drop the selection
        // while the user types. It would also announce a change that did not happen.
        if (editor.text() == text)
            return;
        editor.setText(text);
        // Sent by hand for the field itself, after the editor holds the new text, so that a tool
        // that asks back at once reads the new state. The number comes from the model, not from
        // parsing the text.
        QAccessibleValueChangeEvent event(&field(), spin_.value());
        QAccessible::updateAccessibility(&event);
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    SpinField& field() const { return static_cast<SpinField&>(widget()); }
    forms::SpinEdit& spin_;
};

}  // namespace

// The class name is that of a Qt base class, so other spin boxes can arrive here too; the
// dynamic_cast tells them apart, and null lets Qt look elsewhere. Qt takes ownership of the
// interface returned.
QAccessibleInterface* accessibleSpin(const QString& className, QObject* object) {
    if (className != QLatin1String("QAbstractSpinBox"))
        return nullptr;
    auto* field = dynamic_cast<SpinField*>(object);
    return field != nullptr ? new SpinAccessible(field) : nullptr;
}

std::unique_ptr<ControlView> makeSpinView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    // The cast is unchecked: the caller must pass a control that really is a SpinEdit.
    return std::make_unique<SpinView>(host, static_cast<forms::SpinEdit&>(control), parent);
}

}  // namespace quorvel::qt
