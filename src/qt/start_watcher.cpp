#include "qt/start_watcher.h"

#include "ui/start_failures.h"

namespace quorvel::qt {

namespace {
// Short enough that the error follows Wine's end at once to the eye; a check without pending
// starts costs nothing.
constexpr int kCheckMilliseconds = 200;
}  // namespace

StartWatcher::StartWatcher(forms::Application& app, PendingStarts& pending, QObject* parent)
    : QObject(parent), app_(app), pending_(pending) {
    connect(&timer_, &QTimer::timeout, this, &StartWatcher::check);
    timer_.start(kCheckMilliseconds);
}

void StartWatcher::check() {
    if (pending_.pending())
        showStartFailures(app_, pending_);
}

}  // namespace quorvel::qt
