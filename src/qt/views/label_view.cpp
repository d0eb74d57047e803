// A label: plain text sized to itself; with a click handler, a link.

#include <QFontMetrics>
#include <algorithm>

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/caption_accessible.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

class LabelView : public ControlView {
public:
    LabelView(ViewHost& host, forms::Label& label, QWidget& parent)
        : ControlView(host, new ClickLabel(&parent)), label_(label) {}

    void connectInput() override {
        shown().onClick = [this] { host_.user([&] { label_.userClick(); }); };
    }

    void sync() override {
        ClickLabel& view = shown();
        const QString text = fromAnsi(label_.caption());
        if (view.text() != text)
            view.setText(text);
        view.setCursor(label_.handCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A label that opens something when clicked is a link: the keyboard reaches it too.
        view.setLink(label_.handCursor() && label_.onClick != nullptr);
        if (label_.labelFor() != nullptr) {
            QWidget* target = host_.widgetOf(*label_.labelFor());
            // A link keeps its own text as its name; the caption is its label.
            if (dynamic_cast<ClickLabel*>(target) != nullptr)
                view.setBuddy(target);
            else
                nameByLabel(view, target, text);
        }
        const QFontMetrics metrics = view.fontMetrics();
        const auto& bounds = label_.bounds();
        const QPoint place = host_.placeOf(label_);
        view.setGeometry(place.x(), place.y(), std::max(1, metrics.horizontalAdvance(text)),
                         std::max(bounds.height, metrics.height()));
    }

    // Labels size themselves to their text when they are synced.
    bool placedAtBounds() const override { return false; }

private:
    ClickLabel& shown() const { return static_cast<ClickLabel&>(widget()); }
    forms::Label& label_;
};

}  // namespace

// A link reports itself as a link that its Press action opens; other labels are static text.
QAccessibleInterface* accessibleLabel(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel"))
        return nullptr;
    auto* label = dynamic_cast<ClickLabel*>(object);
    if (label == nullptr)
        return nullptr;
    return new CaptionAccessible(
        label, [label] { return label->isLink() ? QAccessible::Link : QAccessible::StaticText; },
        [label] { return label->text(); }, [label] { label->activate(); });
}

std::unique_ptr<ControlView> makeLabelView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<LabelView>(host, static_cast<forms::Label&>(control), parent);
}

}  // namespace quorvel::qt
