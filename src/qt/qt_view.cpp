#include "qt/qt_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWindow>

#include "qt/text_codec.h"
#include "qt/title_bar.h"
#include "qt/window_set.h"

namespace quorvel::qt {

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Qt draws the title bar itself on a Wayland desktop that leaves it to the program (weston,
// GNOME) only where the user has asked for Qt's own title bars (else the program draws its
// own): it then reserves the window's frame margins.
bool qtDrawsTitleBar(const QWidget& shownWindow) {
    const QWindow* handle = shownWindow.windowHandle();
    return onWayland() && handle != nullptr && !handle->frameMargins().isNull();
}

// Qt's own title bar centres the title and cuts it off at the minimize, maximize and close
// buttons it always draws at the right end (18 pixels each, 5 apart, 8 from the edge), in a
// 14-pixel font: a narrow box would show "Quor".
void makeRoomForTitle(QMessageBox& box) {
    QFont font = box.font();
    font.setPixelSize(14);
    constexpr int kButtonsAndGap = 3 * 18 + 2 * 5 + 8 + 5;
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 2 * kButtonsAndGap;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

void QtView::showErrorBox(const std::string& title, const std::string& text) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, fromAnsi(title), fromAnsi(text), QMessageBox::Ok, owner);
    if (onWayland() && !drawsOwnTitleBars())
        makeRoomForTitle(box);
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
    // Qt's own title bar always offers minimize and maximize; a minimized modal dialog would
    // leave the blocked main window with no way back. The dialog then goes without a title bar,
    // as desktops show a dialog attached to its window.
    QWidget* owner = view->owner();
    if (owner != nullptr && qtDrawsTitleBar(*owner))
        window.setWindowFlag(Qt::FramelessWindowHint, true);
    if (owner != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The dialog belongs to its window: the desktop keeps it above that window and centres
        // it there, where it places windows itself. Qt ties only a widget's children so, and a
        // child's keyboard focus would run through the main window's controls. Qt's offscreen
        // platform, with no desktop to keep the order, then leaves the keyboard on the main
        // window.
        window.winId();
        owner->winId();
        window.windowHandle()->setTransientParent(owner->windowHandle());
    }
    window.show();
    window.raise();
    if (!onWayland())
        window.activateWindow();  // Wayland activates a new window itself, and refuses this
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
