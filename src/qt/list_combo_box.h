#pragma once
// An editable combo box that says when its list is about to be used, so that the model can
// fill the list only then.

#include <QComboBox>
#include <functional>

namespace quorvel::qt {

class ListComboBox : public QComboBox {
public:
    explicit ListComboBox(QWidget* parent);

    // Runs before the list opens (mouse, F4, Alt+Down, an accessibility action) and before the
    // arrow keys or the wheel step through it.
    std::function<void()> beforeList;

    // Opening and closing the list is told to assistive tools as the expanded state.
    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void listWanted();
};

}  // namespace quorvel::qt
