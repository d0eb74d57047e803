#pragma once
// A test-only seam for making file-system calls fail on purpose.
//
// Every file-system call src/platform makes (open or create, read, write, flush to disk, close,
// rename, remove, directory change, current-directory query, status and access tests, link
// reading, directory listing, extended attributes) goes through failNow() first. Disarmed, that is
// one counter increment and one test. Armed, the chosen call fails as the system would: errno
// (POSIX) or the last-error code (Windows) is set to the chosen value and the call returns its
// failure result without running.
//
// Usage, in a test:
//
//     faults::arm(2, ENOSPC, faults::Call::Write);  // the second write from now fails
//     EXPECT_EQ(errorTextOf([] { ... }), "I/O error 112");
//     EXPECT_TRUE(faults::fired());
//     faults::disarm();                              // also make sure a test leaves it disarmed
//
//     faults::resetCallCount();
//     replaceWholeFile("a.txt", "x");
//     const long calls = faults::callCount();       // how many steps there are to break
//
// The switch is process-wide state for the single UI thread; nothing in the program arms it.

namespace quorvel::faults {

enum class Call {
    Any,  // as a filter for arm(): every kind of call
    Open,
    Read,
    Write,
    Sync,
    Close,
    Rename,
    Remove,
    ChangeDirectory,
    CurrentDirectory,
    Status,
    Access,
    ReadLink,
    SetPermissions,
    ListDirectory,
    Attributes,  // listing, reading, setting and removing extended attributes (ACLs among them)
};

// Makes the `nth` call (1: the very next one) of kind `kind` made from now fail with `error`
// (an errno value on POSIX, a Windows system error code on Windows), and with it the `count` - 1
// calls of that kind right after it. Counting for `nth` starts now; once the fault has fired
// `count` times the switch is disarmed again.
void arm(long nth, int error, Call kind = Call::Any, long count = 1);

// Cancels an armed fault that has not fired yet and forgets one that has (fired() is false).
void disarm();

// True when the fault armed last has been injected.
bool fired();

// The kind of the call that received the injected fault (Call::Any when none has fired).
Call firedCall();

// File-system calls of every kind made through src/platform since the last reset.
long callCount();
void resetCallCount();

// For src/platform only: counts one call of kind `kind` and returns true when it must fail, in
// which case errno (POSIX) or the last-error code (Windows) has been set already.
bool failNow(Call kind);

}  // namespace quorvel::faults
