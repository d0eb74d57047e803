// A group box: a frame with its caption in the top edge.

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

std::unique_ptr<ControlView> makeGroupView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<GroupView>(host, static_cast<forms::GroupBox&>(control), parent);
}

}  // namespace quorvel::qt
