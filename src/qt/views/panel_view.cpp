// A panel: label panels, separator strips, the status strip and titles.

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/caption_accessible.h"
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
        shown.setStatus(panel_.isStatus());
        const QString caption = fromAnsi(panel_.caption());
        shown.setCaption(caption);
        if (panel_.labelFor() != nullptr)
            nameByLabel(shown, host_.widgetOf(*panel_.labelFor()), caption);
    }

private:
    forms::Panel& panel_;
};

}  // namespace

// A label panel or strip is static text; the status strip a status bar, whose new caption
// assistive tools hear as a change of its name.
QAccessibleInterface* accessiblePanel(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel"))
        return nullptr;
    auto* panel = dynamic_cast<BevelPanel*>(object);
    if (panel == nullptr)
        return nullptr;
    return new CaptionAccessible(
        panel,
        [panel] { return panel->isStatus() ? QAccessible::StatusBar : QAccessible::StaticText; },
        [panel] { return panel->caption(); });
}

std::unique_ptr<ControlView> makePanelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<PanelView>(host, static_cast<forms::Panel&>(control), parent);
}

}  // namespace quorvel::qt
