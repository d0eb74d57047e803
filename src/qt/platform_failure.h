#pragma once
// Qt ends a start whose platform plugin it cannot load with an abort and a screenful of advice.
// While this guard lives, that end is one line naming the plugin and exit status 1 instead; what
// Qt says on the way is passed on when the guard ends.

#include <QtGlobal>

namespace quorvel::qt {

class PlatformFailureGuard {
public:
    PlatformFailureGuard();
    ~PlatformFailureGuard();
    PlatformFailureGuard(const PlatformFailureGuard&) = delete;
    PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;

private:
    QtMessageHandler previous_;
};

}  // namespace quorvel::qt
