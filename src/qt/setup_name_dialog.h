#pragma once
// The small dialog of "Save setup as...": one line for the name, the reason a name is refused
// shown (and told to screen readers) in the dialog itself, and the question before an existing
// setup is replaced.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <string>

namespace quorvel::qt {

class SetupNameDialog : public QDialog {
public:
    explicit SetupNameDialog(QWidget* parent);

    // The name to save under once accepted: as typed, or the existing setup's name on disk when
    // the user chose to replace it.
    const std::string& chosenName() const { return chosen_; }

    void accept() override;

private:
    void showRefusal(const QString& reason);

    QLineEdit* field_;
    QLabel* refusal_;
    std::string chosen_;
};

// Shows the dialog; the name to save under, or nothing when the user cancelled.
std::optional<std::string> askSetupName(QWidget* parent);

}  // namespace quorvel::qt
