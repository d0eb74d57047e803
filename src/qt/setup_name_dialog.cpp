/*
 * Asks for a setup name and gives it back only once it is acceptable. Save leads to accept, which
 * has the typed text judged by readTypedSetupName, shows a refusal in the dialog, and asks before
 * an existing setup is replaced. Each way out of accept but the last leaves the dialog open and
 * chosen_ unset. askSetupName wraps this in one modal call.
 */
#include "qt/setup_name_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QVBoxLayout>

#include "qt/text_codec.h"
#include "settings/setups.h"

namespace quorvel::qt {

SetupNameDialog::SetupNameDialog(QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(this)), refusal_(new QLabel(this)) {
    setObjectName(QStringLiteral("SaveSetupDialog"));
    setWindowTitle(QStringLiteral("Save setup as"));
    auto* layout = new QVBoxLayout(this);

    auto* prompt = new QLabel(QStringLiteral("Setup &name:"), this);
    prompt->setBuddy(field_);
    layout->addWidget(prompt);

    field_->setObjectName(QStringLiteral("SetupName"));
    field_->setAccessibleName(QStringLiteral("Setup name"));
    // Longer names are refused with their reason rather than cut short while typing.
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 42);
    layout->addWidget(field_);

    refusal_->setObjectName(QStringLiteral("SetupNameRefusal"));
    refusal_->setWordWrap(true);
    refusal_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    refusal_->hide();
    layout->addWidget(refusal_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupNameDialog::reject);
    layout->addWidget(buttons);

    // A name refused once is checked again as it changes, so the reason goes once it is mended.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (refusal_->isHidden())
            return;
        const TypedSetupName typed = readTypedSetupName(text.toUtf8().toStdString());
        // An empty refusal hides the label again, which also ends the checking while typing until
        // Save is next refused.
        showRefusal(QString::fromUtf8(typed.refusal.c_str()));
    });
    // The dialog keeps to its layout's size, so it grows when the refusal appears and shrinks when
    // it goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// An empty reason clears the label and the field's description together, without an alert.
void SetupNameDialog::showRefusal(const QString& reason) {
    refusal_->setText(reason);
    refusal_->setVisible(!reason.isEmpty());
    // The reason is the field's description, so a screen reader tells it with the field.
    field_->setAccessibleDescription(reason);
    if (!reason.isEmpty()) {
        QAccessibleEvent alert(refusal_, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void SetupNameDialog::accept() {
    const TypedSetupName typed = readTypedSetupName(field_->text().toUtf8().toStdString());
    if (!typed.refusal.empty()) {
        showRefusal(QString::fromUtf8(typed.refusal.c_str()));
        QApplication::beep();
        field_->setFocus();
        field_->selectAll();
        return;
    }
    // A refusal from an earlier try must not stay on screen behind the question.
    showRefusal({});
    std::string name = typed.name;
    if (const std::optional<std::string> existing = findSetup(name)) {
        const auto answer =
            QMessageBox::question(this, QApplication::applicationName(),
                                  QStringLiteral("Replace the setup %1?").arg(fromAnsi(*existing)),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default button, and anything but Yes returns to the field with its text
        // selected, ready for another name.
        if (answer != QMessageBox::Yes) {
            field_->setFocus();
            field_->selectAll();
            return;
        }
        // From here the name findSetup gave counts, not the typed one, so saving goes to the setup
        // the question named.
        name = *existing;
    }
    chosen_ = std::move(name);
    QDialog::accept();
}

std::optional<std::string> askSetupName(QWidget* parent) {
    SetupNameDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // chosenName returns a reference into the local dialog; the returned optional takes a copy
    // before the dialog is destroyed.
    return dialog.chosenName();
}

}  // namespace quorvel::qt
