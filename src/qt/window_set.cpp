/*
 * Builds a view per form on demand and turns a widget or the pointer's place into the control it
 * stands for. Slot i of the views belongs to form i; an empty slot is a window not built yet, and
 * lookups skip it. Just before the event loop waits, the control under the pointer is passed on to
 * the application's idle rule.
 */
#include "qt/window_set.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <cstddef>

namespace quorvel::qt {

WindowSet::WindowSet(forms::Application& app, const std::vector<forms::Form*>& forms)
    : globalPointer_(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      app_(app),
      forms_(forms),
      views_(forms.size()) {
    if (!forms_.empty())
        viewOf(*forms_.front());
    // The connection has no receiver object that would end it, so its handle is kept for the
    // destructor to cut while the captured pointer is still valid.
    idleHook_ = QObject::connect(QAbstractEventDispatcher::instance(),
                                 &QAbstractEventDispatcher::aboutToBlock, [this] { idle(); });
}

WindowSet::~WindowSet() {
    // Cut first, so that idle cannot run on views that are being destroyed.
    QObject::disconnect(idleHook_);
    // Later windows first: the dialog goes before the main window.
    while (!views_.empty())
        views_.pop_back();
}

FormView* WindowSet::viewOf(const forms::Form& form) {
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        if (forms_[i] != &form)
            continue;
        // The recursion below is one level deep: a later form asks for the first, which has no
        // owner.
        if (!views_[i]) {
            // Every later window is shown over the main window.
            QWidget* owner = i == 0 ? nullptr : &viewOf(*forms_.front())->window();
            views_[i] = std::make_unique<FormView>(app_, *forms_[i], owner);
        }
        return views_[i].get();
    }
    return nullptr;
}

FormView* WindowSet::builtViewOf(const forms::Form& form) const {
    for (const auto& view : views_) {
        if (view && &view->form() == &form)
            return view.get();
    }
    return nullptr;
}

QWidget* WindowSet::widgetOf(const forms::Control& control) const {
    for (const auto& view : views_) {
        if (!view)
            continue;
        if (QWidget* widget = view->widgetOf(control))
            return widget;
    }
    return nullptr;
}

// A widget of a pop-up (a combo box's list) has the control's widget among its parents.
const forms::Control* WindowSet::controlOf(const QWidget* widget) const {
    // Each widget is tried against all views before its parent is, so the nearest match wins.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        for (const auto& view : views_) {
            if (!view)
                continue;
            if (const forms::Control* control = view->controlOf(widget))
                return control;
        }
    }
    return nullptr;
}

const forms::Control* WindowSet::controlAt(const QPoint& globalPosition) const {
    return controlOf(QApplication::widgetAt(globalPosition));
}

const forms::Control* WindowSet::controlUnderPointer() const {
    if (pointer_.inWindow())
        return controlOf(pointer_.widgetUnderPointer());
    return globalPointer_ ? controlAt(QCursor::pos()) : nullptr;
}

void WindowSet::idle() {
    app_.idle(controlUnderPointer());
}

}  // namespace quorvel::qt
