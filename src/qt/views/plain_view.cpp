// Controls that only draw: bevel lines, and a bare area for a form inside a form.

#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

class PlainView : public ControlView {
public:
    PlainView(ViewHost& host, QWidget* widget) : ControlView(host, widget) {}
};

}  // namespace

std::unique_ptr<ControlView> makeBevelView(ViewHost& host, forms::Control&, QWidget& parent) {
    return std::make_unique<PlainView>(host, new BevelLine(&parent));
}

std::unique_ptr<ControlView> makePlainView(ViewHost& host, forms::Control&, QWidget& parent) {
    return std::make_unique<PlainView>(host, new QWidget(&parent));
}

}  // namespace quorvel::qt
