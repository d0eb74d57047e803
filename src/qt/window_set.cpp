#include "qt/window_set.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>

namespace quorvel::qt {

WindowSet::WindowSet(forms::Application& app, const std::vector<forms::Form*>& forms) : app_(app) {
    for (forms::Form* form : forms)
        views_.push_back(std::make_unique<FormView>(app_, *form));
    idleHook_ = QObject::connect(QAbstractEventDispatcher::instance(),
                                 &QAbstractEventDispatcher::aboutToBlock,
                                 [this] { idleAt(QCursor::pos()); });
}

WindowSet::~WindowSet() {
    QObject::disconnect(idleHook_);
    // Later windows first: the dialog goes before the main window.
    while (!views_.empty())
        views_.pop_back();
}

FormView* WindowSet::viewOf(const forms::Form& form) const {
    for (const auto& view : views_) {
        if (&view->form() == &form)
            return view.get();
    }
    return nullptr;
}

QWidget* WindowSet::widgetOf(const forms::Control& control) const {
    for (const auto& view : views_) {
        if (QWidget* widget = view->widgetOf(control))
            return widget;
    }
    return nullptr;
}

const forms::Control* WindowSet::controlAt(const QPoint& globalPosition) const {
    for (const QWidget* widget = QApplication::widgetAt(globalPosition); widget != nullptr;
         widget = widget->parentWidget()) {
        for (const auto& view : views_) {
            if (const forms::Control* control = view->controlOf(widget))
                return control;
        }
    }
    return nullptr;
}

void WindowSet::idleAt(const QPoint& globalPosition) {
    app_.idle(controlAt(globalPosition));
}

}  // namespace quorvel::qt
