/*
 * Runs a user action, then syncs if the host still lives.
 */
#include "qt/views/control_view.h"

namespace quorvel::qt {

void ControlView::userThenSync(const std::function<void()>& action) {
    host_.user(action);
    if (host_.alive())
        sync();
}

}  // namespace quorvel::qt
