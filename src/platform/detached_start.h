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
    // "NAME=value" entries; nullptr keeps this process's environment. Either way the program
    // goes without the variables set for this process only.
    const std::vector<std::string>* environment = nullptr;
    int output = -1;  // where the program's standard output and error go; -1 keeps ours
    // Above zero: the program's output passes through a watcher process, which copies it to
    // `output` for as long as the program and its children write, and reports the program's
    // wait status and its output when the program ends within `watch` of its own time. Time
    // that Wine spends preparing (a new prefix takes many seconds) does not count, but the
    // watcher gives up after `watchLimit` in all.
    std::chrono::milliseconds watch{0};
    std::chrono::milliseconds watchLimit{0};
};

// How the start went: `error` is the errno of the failed step (0: the program runs). With a
// watch and no error, `report` is the read end of the watcher's report pipe (see
// readWatchReport()); else -1.
struct DetachedStartResult {
    int error = 0;
    int report = -1;
};

// A first child starts a new session and forks the program (or, with a watch, the watcher, which
// forks the program), then exits and is reaped here, so nothing it leaves becomes our zombie. The
// exec result comes back through a close-on-exec pipe: end of file without data means the program
// is running. Only async-signal-safe calls run in the children.
DetachedStartResult startDetachedProgram(const DetachedStart& start);

// What a watcher said. `ended`: the program ended within the watch, with wait status `status`
// and having written `output` (the start and the end of it when it wrote much); else the watch
// ended first and the program goes on.
struct WatchReport {
    bool ended = false;
    int status = 0;
    std::string output;
};

// Reads the report on `report` to its end; blocks until the watcher has given it (call it when
// the pipe is readable to not block for long). Does not close `report`.
WatchReport readWatchReport(int report);

// True when `exeName` (the file the process runs) and `processName` (its name, as the kernel
// keeps it: 15 bytes at most) are those of Wine's own loader: the Windows program has not taken
// over the process yet.
bool namesWineLoader(const char* exeName, const char* processName);

}  // namespace quorvel
