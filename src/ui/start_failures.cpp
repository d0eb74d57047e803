/*
 * Collects the failures in one go, blocking only on request, then reports each through the
 * application as an AppError.
 */
#include "ui/start_failures.h"

#include <string>
#include <vector>

namespace quorvel {

void showStartFailures(forms::Application& app, PendingStarts& pending, bool wait) {
    const std::vector<std::string> failures =
        wait ? pending.waitForFailures() : pending.takeFailures();
    for (const std::string& failure : failures)
        app.reportError(AppError(failure));
}

}  // namespace quorvel
