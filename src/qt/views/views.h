#pragma once
// The view of each kind of control, chosen once by the control's kind.

#include <QAccessibleInterface>
#include <QString>
#include <QWidget>
#include <memory>

#include "forms/control.h"
#include "qt/views/control_view.h"

namespace quorvel::qt {

// Makes the control's widget inside `parent` (the widget of the control's container).
std::unique_ptr<ControlView> makeView(ViewHost& host, forms::Control& control, QWidget& parent);

std::unique_ptr<ControlView> makeEditView(ViewHost& host, forms::Control& control, QWidget& parent);
std::unique_ptr<ControlView> makeSpinView(ViewHost& host, forms::Control& control, QWidget& parent);
std::unique_ptr<ControlView> makeComboView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makeCheckView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makeRadioView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makeButtonView(ViewHost& host, forms::Control& control,
                                            QWidget& parent);
std::unique_ptr<ControlView> makeMemoView(ViewHost& host, forms::Control& control, QWidget& parent);
std::unique_ptr<ControlView> makePanelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makeGroupView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makePagesView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makePageView(ViewHost& host, forms::Control& control, QWidget& parent);
std::unique_ptr<ControlView> makeLabelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makeBevelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);
std::unique_ptr<ControlView> makePlainView(ViewHost& host, forms::Control& control,
                                           QWidget& parent);

// The accessible interfaces of the kinds that need their own; each is null for an object that
// is not of its kind. `className` is the class Qt asks about, from the most derived one up.
QAccessibleInterface* accessibleSpin(const QString& className, QObject* object);
QAccessibleInterface* accessibleCombo(const QString& className, QObject* object);
QAccessibleInterface* accessibleGroup(const QString& className, QObject* object);
QAccessibleInterface* accessiblePage(const QString& className, QObject* object);
QAccessibleInterface* accessiblePageStack(const QString& className, QObject* object);
QAccessibleInterface* accessibleTabBar(const QString& className, QObject* object);
QAccessibleInterface* accessiblePanel(const QString& className, QObject* object);
QAccessibleInterface* accessibleLabel(const QString& className, QObject* object);

}  // namespace quorvel::qt
