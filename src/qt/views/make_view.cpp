/*
 * Picks the view factory that matches a control's kind and returns the new view, owned by the
 * caller. The factories downcast the control without a check, so kind() must agree with the
 * object's real class.
 */
#include "qt/views/views.h"

namespace quorvel::qt {

std::unique_ptr<ControlView> makeView(ViewHost& host, forms::Control& control, QWidget& parent) {
    using forms::Kind;
    switch (control.kind()) {
        case Kind::Form:
            return makePlainView(host, control, parent);
        case Kind::PageControl:
            return makePagesView(host, control, parent);
        // The parent must be the page control's QTabWidget here, since the page's view casts it to
        // one and adds itself as a tab.
        case Kind::Page:
            return makePageView(host, control, parent);
        case Kind::GroupBox:
            return makeGroupView(host, control, parent);
        case Kind::Panel:
            return makePanelView(host, control, parent);
        case Kind::Label:
            return makeLabelView(host, control, parent);
        case Kind::Bevel:
            return makeBevelView(host, control, parent);
        case Kind::Edit:
            return makeEditView(host, control, parent);
        case Kind::SpinEdit:
            return makeSpinView(host, control, parent);
        case Kind::ComboBox:
            return makeComboView(host, control, parent);
        case Kind::CheckBox:
            return makeCheckView(host, control, parent);
        case Kind::RadioButton:
            return makeRadioView(host, control, parent);
        case Kind::Button:
            return makeButtonView(host, control, parent);
        case Kind::Memo:
            return makeMemoView(host, control, parent);
    }
    // Reached only by a kind without a case above, which gets the same plain view as a form.
    return makePlainView(host, control, parent);
}

}  // namespace quorvel::qt
