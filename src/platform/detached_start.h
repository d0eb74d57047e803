#pragma once
// Starting a program detached from this process, on POSIX: the one place that forks. The shell's
// plain start and the start through Wine both come here.

#include <chrono>
#include <string>
#include <vector>

namespace quorvel {

struct DetachedStart {
    std::vector<std::string> arguments;  // the program's path first
    std::string directory;               // made current for the program
    // "NAME=value" entries; nullptr keeps this process's environment.
    const std::vector<std::string>* environment = nullptr;
    int output = -1;  // where the program's standard output and error go; -1 keeps ours
    // Above zero: the first child stays as a watcher for that long and reports the program's
    // wait status when it ends within it.
    std::chrono::milliseconds watch{0};
};

// How the start went: `error` is the errno of the failed step (0: the program runs). With a
// watch and no error, `watcher` is the watcher's pid (to reap) and `report` the read end of its
// report pipe, on which an int wait status arrives when the program ended in time and end of
// file otherwise; both are -1 without a watch.
struct DetachedStartResult {
    int error = 0;
    int watcher = -1;
    int report = -1;
};

// A first child starts a new session and forks the program. Without a watch it exits at once and
// is reaped here, so the program is adopted by init and never becomes our zombie. The exec result
// comes back through a close-on-exec pipe: end of file without data means the program is
// running. Only async-signal-safe calls run in the children.
DetachedStartResult startDetachedProgram(const DetachedStart& start);

// Waits for the child `pid` to end (a watcher, say), retrying when a signal interrupts the wait.
void reapChild(int pid);

}  // namespace quorvel
