// A group box: a frame with its caption in the top edge.

#include <QAccessible>
#include <QAccessibleWidget>

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

class GroupView : public ControlView {
public:
    GroupView(ViewHost& host, forms::GroupBox& group, QWidget& parent)
        : ControlView(host, new GroupFrame(&parent)), group_(group) {}

    void sync() override {
        static_cast<GroupFrame&>(widget()).setCaption(fromAnsi(group_.caption()));
    }

private:
    forms::GroupBox& group_;
};

}  // namespace

// A group box is a grouping named by its caption.
class GroupAccessible : public QAccessibleWidget {
public:
    explicit GroupAccessible(GroupFrame* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override {
        // An accessible name set on the widget wins; the caption stands in only while that name is
        // empty.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<GroupFrame*>(widget())->caption();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleGroup(const QString& className, QObject* object) {
    // Qt offers an object's class names from the most derived up to the base, so every plain
    // widget arrives here as QWidget too. The cast below picks out the group frames, and null
    // leaves the others to Qt's next choice.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* frame = dynamic_cast<GroupFrame*>(object);
    return frame != nullptr ? new GroupAccessible(frame) : nullptr;
}

std::unique_ptr<ControlView> makeGroupView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    // The cast is unchecked: makeView comes here only for Kind::GroupBox, and a control of another
    // class would be undefined behaviour.
    return std::make_unique<GroupView>(host, static_cast<forms::GroupBox&>(control), parent);
}

}  // namespace quorvel::qt
