// A panel: label panels, separator strips, the status strip and titles.

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

class PanelView : public ControlView {
public:
    PanelView(ViewHost& host, forms::Panel& panel, QWidget& parent)
        : ControlView(host, new BevelPanel(&parent)), panel_(panel) {}

    void sync() override {
        auto& shown = static_cast<BevelPanel&>(widget());
        shown.setLook(panel_.outerBevel(), panel_.innerBevel(), panel_.singleBorder());
        shown.setCaption(fromAnsi(panel_.caption()));
    }

private:
    forms::Panel& panel_;
};

}  // namespace

std::unique_ptr<ControlView> makePanelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<PanelView>(host, static_cast<forms::Panel&>(control), parent);
}

}  // namespace quorvel::qt
