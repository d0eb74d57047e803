#pragma once
// Game starts that fail after the Launch handler has returned (Wine ends at once) reach the user
// as any handler's error: once each, in the error box.

#include "forms/application.h"
#include "platform/wine_start.h"

namespace quorvel {

// Shows each start of `pending` that has failed since the last call. Does not block unless
// `wait` is true; then it returns when every pending start's outcome is known.
void showStartFailures(forms::Application& app, PendingStarts& pending, bool wait = false);

}  // namespace quorvel
