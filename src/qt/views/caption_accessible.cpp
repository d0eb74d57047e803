#include "qt/views/caption_accessible.h"

#include <QComboBox>
#include <QLineEdit>
#include <utility>

namespace quorvel::qt {

CaptionAccessible::CaptionAccessible(QLabel* label, std::function<QAccessible::Role()> role,
                                     std::function<QString()> caption,
                                     std::function<void()> activate)
    : QAccessibleWidget(label),
      role_(std::move(role)),
      caption_(std::move(caption)),
      activate_(std::move(activate)) {}

QString CaptionAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name && label().accessibleName().isEmpty())
        return caption_();
    if (kind == QAccessible::Value)
        return caption_();
    return QAccessibleWidget::text(kind);
}

QAccessible::State CaptionAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    if (role() == QAccessible::Link)
        state.linked = true;
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> CaptionAccessible::relations(
    QAccessible::Relation match) const {
    auto result = QAccessibleWidget::relations(match);
    if (!(match & QAccessible::Labelled))
        return result;
    if (label().buddy() != nullptr) {
        if (QAccessibleInterface* input = QAccessible::queryAccessibleInterface(label().buddy()))
            result.append({input, QAccessible::Labelled});
        return result;
    }
    // The plain texts of a dialog are its text, which the dialog's description reads out when
    // it opens: they label the dialog, and a screen reader does not read them again on their
    // own.
    QWidget* window = label().window();
    if (role() != QAccessible::Link && window != nullptr && window != &label()) {
        if (QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window);
            dialog != nullptr && dialog->role() == QAccessible::Dialog &&
            !dialog->text(QAccessible::Description).isEmpty())
            result.append({dialog, QAccessible::Labelled});
    }
    return result;
}

QStringList CaptionAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (activate_ && role() == QAccessible::Link)
        names.prepend(QAccessibleActionInterface::pressAction());
    return names;
}

void CaptionAccessible::doAction(const QString& name) {
    if (activate_ && role() == QAccessible::Link &&
        name == QAccessibleActionInterface::pressAction()) {
        if (label().isEnabled())
            activate_();
        return;
    }
    QAccessibleWidget::doAction(name);
}

void nameByLabel(QLabel& label, QWidget* input, const QString& caption) {
    if (input == nullptr)
        return;
    label.setBuddy(input);
    if (input->accessibleName() != caption)
        input->setAccessibleName(caption);
    // The text field inside a spin field is an input of its own to assistive tools. The one
    // inside a combo box is spoken as the combo box's value, and a name of its own would be
    // heard in place of an empty text: the combo box carries the name.
    if (qobject_cast<QComboBox*>(input) != nullptr)
        return;
    if (auto* field = input->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        field != nullptr && field->accessibleName() != caption)
        field->setAccessibleName(caption);
}

}  // namespace quorvel::qt
