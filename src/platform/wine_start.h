#pragma once
// The game through Wine on Linux: Wine's environment, its log, and the report of a start that
// failed. Wine ends within moments of the program's start when it cannot start it (a 32-bit game
// on a Wine without 32-bit support, a file name it cannot convert); its words then tell the user
// why, so a small watcher process passes Wine's output on to the log, waits that long (and
// while Wine prepares a new prefix, which takes many seconds) and reports how it ended.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace quorvel {

// How long after its start an ending Wine counts as a start that failed; the time Wine spends
// preparing its prefix is not counted.
inline constexpr std::chrono::milliseconds kWineStartWindow{5000};
// The longest a start is watched in all, however long Wine prepares.
inline constexpr std::chrono::milliseconds kWineStartLimit{120000};

// The environment ("NAME=value" entries) Wine is started with: `environment` as it is when its
// locale has a UTF-8 character type, else the same locale with LC_CTYPE=C.UTF-8, since Wine
// converts file names by the character type and fails on non-ASCII names under "C".
std::vector<std::string> wineEnvironment(const std::vector<std::string>& environment);

// What wineEnvironment() changes in `environment`: the names it drops and the entries it adds
// or changes, so a command line can start Wine the same way.
EnvironmentChange wineEnvironmentChange(const std::vector<std::string>& environment);

// Where Wine's output is kept: `stateHome`/quorvel/wine.log when XDG_STATE_HOME is set to a full
// path (given here, empty when unset; a relative one is ignored, as the XDG rules say), else
// `home`/.local/state/quorvel/wine.log.
std::string wineLogPath(const std::string& stateHome, const std::string& home);

// Wine's last message in `output`: the last run of lines with text that are not from its debug
// channels ("0123:err:module:..."), joined by blanks, since Wine and its front end write one
// message over several lines; the last debug line when there is nothing else.
std::string lastMessage(std::string_view output);

// True when Wine ended at once and said it could not load the program (its loader's errors):
// it then exits with code 0 all the same.
bool reportsLoadFailure(std::string_view output);

// The Debian front end's notice that Wine's 32-bit half is missing, its lines joined by blanks;
// "" when `output` has none.
std::string wine32Notice(std::string_view output);

// True when the file at `path` is a 32-bit x86 Windows program (as Kingpin is).
bool isWindows32BitProgram(const std::string& path);

// The error text of a start of `file` that ended with wait status `status` after writing
// `output` (the program's text): "Cannot start <file>: " and the words that say why: the
// front end's notice when a 32-bit `program32Bit` met a Wine without 32-bit support, else Wine's
// last message, else how Wine ended; and where the log `log` is, when there is one.
std::string startFailureText(const std::string& file, int status, std::string_view output,
                             bool program32Bit, const std::string& log);

// The wine program to use: the WINE variable (a path, resolved against the directory the program
// was started from, or a name looked up on PATH) when set, else "wine" on PATH; "" when none is
// usable.
std::string findWine();

// Why findWine() found none, in the terms the user chose it by ("wine was not found on PATH",
// "the WINE program ./w is not executable" ...).
std::string wineNotFoundReason();

// Wine starts whose outcome is not known yet. The shell adds one per start; the view asks now
// and then (while pending() is true) for the failures.
class PendingStarts {
public:
    explicit PendingStarts(std::chrono::milliseconds window = kWineStartWindow,
                           std::chrono::milliseconds limit = kWineStartLimit);
    ~PendingStarts();
    PendingStarts(const PendingStarts&) = delete;
    PendingStarts& operator=(const PendingStarts&) = delete;

    std::chrono::milliseconds window() const { return window_; }
    std::chrono::milliseconds limit() const { return limit_; }

    // For the shell: a watcher reports on `report` how the start of `file` went and what Wine
    // wrote, in the code page `codePage` where a Windows program wrote it; `log` is the log it
    // also went to ("" for none).
    void add(int report, std::string file, std::string log, std::string codePage,
             bool program32Bit);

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
    std::chrono::milliseconds limit_;
    std::vector<std::unique_ptr<Start>> starts_;
};

// Starts `arguments` (the wine program first, the Windows program's path second) in `directory`
// with wineEnvironment() of ours, Wine's output appended to the log at wineLogPath() when that is
// a regular file or can be made one, detached from this process. With `pending`, a watcher
// process reports there when Wine ends within the start window; without, nobody waits. Throws
// AppError "Cannot start <file>: <reason>" when Wine cannot be started at all. POSIX only.
void startWine(const std::string& file, const std::vector<std::string>& arguments,
               const std::string& directory, PendingStarts* pending);

}  // namespace quorvel
