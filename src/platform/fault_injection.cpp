/*
 * One static State serves the whole process: arm() loads it, failNow() uses it up, and fired() and
 * firedCall() read back the outcome. The total of calls runs on its own, so arming or disarming
 * leaves it alone.
 */
#include "platform/fault_injection.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvel::faults {

namespace {

struct State {
    long calls = 0;
    long armedAt = 0;  // 0: disarmed
    long matching = 0;
    long remaining = 0;  // failures still to inject once the nth call is reached
    int error = 0;
    Call kind = Call::Any;
    bool fired = false;
    Call firedCall = Call::Any;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

void arm(long nth, int error, Call kind, long count) {
    State& s = state();
    s.armedAt = nth > 0 ? nth : 0;
    s.remaining = count > 0 ? count : 1;
    s.matching = 0;
    s.error = error;
    s.kind = kind;
    s.fired = false;
    s.firedCall = Call::Any;
}

void disarm() {
    State& s = state();
    s.armedAt = 0;
    s.fired = false;
    s.firedCall = Call::Any;
}

bool fired() {
    return state().fired;
}

Call firedCall() {
    return state().firedCall;
}

long callCount() {
    return state().calls;
}

void resetCallCount() {
    state().calls = 0;
}

bool failNow(Call kind) {
    State& s = state();
    ++s.calls;
    if (s.armedAt == 0)
        return false;
    if (s.kind != Call::Any && s.kind != kind)
        return false;
    // The count goes on after the first failure, so later matches pass this test too: arm(2, e,
    // Call::Write, 2) spares the first write and fails the second and third.
    if (++s.matching < s.armedAt)
        return false;
    // The last failure disarms but leaves `fired` set, so a test can still ask afterwards.
    if (--s.remaining == 0)
        s.armedAt = 0;
    s.fired = true;
    s.firedCall = kind;
#ifdef _WIN32
    ::SetLastError(static_cast<DWORD>(s.error));
#else
    errno = s.error;
#endif
    return true;
}

}  // namespace quorvel::faults
