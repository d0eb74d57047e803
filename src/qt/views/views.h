#pragma once
// The view of each kind of control, chosen once by the control's kind.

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

}  // namespace quorvel::qt
