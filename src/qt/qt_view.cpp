#include "qt/qt_view.h"

#include <QApplication>
#include <QMessageBox>

#include "qt/text_codec.h"
#include "qt/window_set.h"

namespace quorvel::qt {

void QtView::showErrorBox(const std::string& title, const std::string& text) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, fromAnsi(title), fromAnsi(text), QMessageBox::Ok, owner);
    box.exec();
}

void QtView::runModal(forms::Form& form) {
    FormView* view = windows_ != nullptr ? windows_->viewOf(form) : nullptr;
    if (view == nullptr)
        return;
    QWidget& window = view->window();
    QEventLoop loop;
    modalLoops_[&form] = &loop;
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoops_.erase(&form);
}

void QtView::endModal(forms::Form& form) {
    if (FormView* view = windows_ != nullptr ? windows_->builtViewOf(form) : nullptr) {
        view->window().hide();
    }
    const auto found = modalLoops_.find(&form);
    if (found != modalLoops_.end())
        found->second->quit();
}

}  // namespace quorvel::qt
