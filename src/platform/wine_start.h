#pragma once
// The game through Wine on Linux: Wine's environment, its log, and the report of a start that
// failed. Wine ends within moments when it cannot start a program (a 32-bit game on a Wine
// without 32-bit support, a file name it cannot convert); its last message then tells the user
// why, so a small watcher process waits for it that long and reports how it ended.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace quorvel {

// How long after its start an ending Wine counts as a start that failed.
inline constexpr std::chrono::milliseconds kWineStartWindow{5000};

// The environment ("NAME=value" entries) Wine is started with: `environment` as it is when its
// locale has a UTF-8 character type, else the same locale with LC_CTYPE=C.UTF-8, since Wine
// converts file names by the character type and fails on non-ASCII names under "C".
std::vector<std::string> wineEnvironment(const std::vector<std::string>& environment);

// What wineEnvironment() changes in `environment`: the names it drops and the entries it adds
// or changes, so a command line can start Wine the same way.
EnvironmentChange wineEnvironmentChange(const std::vector<std::string>& environment);

// This process's environment as "NAME=value" entries. POSIX only.
std::vector<std::string> currentEnvironment();

// Where Wine's output is kept: `stateHome`/quorvel/wine.log when XDG_STATE_HOME is set (given
// here, empty when unset), else `home`/.local/state/quorvel/wine.log.
std::string wineLogPath(const std::string& stateHome, const std::string& home);

// Wine's last message in `output`: the last run of lines with text that are not from its debug
// channels ("0123:err:module:..."), joined by blanks, since Wine and its front end write one
// message over several lines; the last debug line when there is nothing else.
std::string lastMessage(std::string_view output);

// True when Wine ended at once and said it could not load the program (its loader's errors):
// it then exits with code 0 all the same.
bool reportsLoadFailure(std::string_view output);

// The wine program to use: the WINE variable (a path, or a name looked up on PATH) when set,
// else "wine" on PATH; "" when none is found.
std::string findWine();

// Wine starts whose outcome is not known yet. The shell adds one per start; the view asks now
// and then (while pending() is true) for the failures.
class PendingStarts {
public:
    explicit PendingStarts(std::chrono::milliseconds window = kWineStartWindow);
    ~PendingStarts();
    PendingStarts(const PendingStarts&) = delete;
    PendingStarts& operator=(const PendingStarts&) = delete;

    std::chrono::milliseconds window() const { return window_; }

    // For the shell: the watcher process `watcher` reports on `report` how the start of `file`
    // went; Wine's output since `logOffset` of the log `log` says why it failed.
    void add(int report, int watcher, std::string file, std::string log,
             unsigned long long logOffset);

    bool pending() const { return !starts_.empty(); }

    // Does not block: the error texts ("Cannot start kingpin.exe: " and Wine's last message)
    // of the starts that have failed since the last call. Starts whose outcome is known are
    // forgotten.
    std::vector<std::string> takeFailures();

    // Blocks until every pending start's outcome is known, then as takeFailures(). For tests and
    // for tools without an event loop.
    std::vector<std::string> waitForFailures();

private:
    struct Start;
    std::vector<std::string> collect(bool wait);
    std::chrono::milliseconds window_;
    std::vector<std::unique_ptr<Start>> starts_;
};

// Starts `arguments` (the wine program first) in `directory` with wineEnvironment() of ours,
// Wine's output appended to the log at wineLogPath(), detached from this process. With
// `pending`, a watcher process reports there when Wine ends within the start window; without,
// nobody waits. Throws AppError "Cannot start <file>: <reason>" when Wine cannot be started at
// all. POSIX only.
void startWine(const std::string& file, const std::vector<std::string>& arguments,
               const std::string& directory, PendingStarts* pending);

}  // namespace quorvel
