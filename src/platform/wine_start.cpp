/*
 * Starts Windows programs through Wine and turns a failed start into an error text for the user.
 * startWine() builds an environment with a UTF-8 character type, opens the log and launches Wine
 * detached; when a PendingStarts is given, the descriptor of the watcher's report goes there.
 * collect() polls those descriptors, reads the reports that are ready and has startFailureText()
 * pick the words from Wine's output. PendingStarts owns a descriptor from add() until collect() or
 * the destructor closes it. On Windows the text functions remain, while startWine() throws and
 * PendingStarts holds nothing.
 */
#include "platform/wine_start.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app_error.h"
#include "platform/system_text.h"
#include "platform/windows_1252.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/detached_start.h"
#include "platform/own_variables.h"

#endif

namespace quorvel {

namespace {

bool namesUtf8(std::string_view locale) {
    std::string lower(locale);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

std::vector<std::string> wineEnvironment(const std::vector<std::string>& environment) {
    // The first entry of a name counts. The size test makes sure there is a byte after the name to
    // compare with '=', and that comparison keeps LANGUAGE=de from answering for LANG. An unset
    // name and an empty value both give "", so the search below passes over either.
    auto valueOf = [&](std::string_view name) -> std::string {
        for (const std::string& entry : environment) {
            if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
                return entry.substr(name.size() + 1);
        }
        return {};
    };
    const std::string all = valueOf("LC_ALL");
    std::string characterType = all;
    if (characterType.empty())
        characterType = valueOf("LC_CTYPE");
    if (characterType.empty())
        characterType = valueOf("LANG");
    if (namesUtf8(characterType))
        return environment;

    // LC_ALL outranks LC_CTYPE: its value moves to LANG, which then gives every other category
    // the same locale as before.
    std::vector<std::string> result;
    // With LC_ALL=de_DE, LC_TIME=C and LANG=fr_FR the result holds LANG=de_DE and
    // LC_CTYPE=C.UTF-8. LC_TIME has to go as well: LC_ALL overrode it until now, and left in place
    // it would take effect. LANGUAGE matches neither prefix and stays.
    for (const std::string& entry : environment) {
        if (entry.starts_with("LC_CTYPE=") || entry.starts_with("LC_ALL="))
            continue;
        if (!all.empty() && (entry.starts_with("LC_") || entry.starts_with("LANG=")))
            continue;
        result.push_back(entry);
    }
    if (!all.empty())
        result.push_back("LANG=" + all);
    result.emplace_back("LC_CTYPE=C.UTF-8");
    return result;
}

EnvironmentChange wineEnvironmentChange(const std::vector<std::string>& environment) {
    const std::vector<std::string> wine = wineEnvironment(environment);
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    auto hasName = [&](const std::vector<std::string>& entries, const std::string& name) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& entry) { return nameOf(entry) == name; });
    };
    EnvironmentChange change;
    // An entry whose value changed has its name in both lists, so it appears in `set` alone. For
    // LC_ALL=C with LANG=de_DE, `unset` gets LC_ALL and `set` gets LANG=C and LC_CTYPE=C.UTF-8.
    for (const std::string& entry : environment) {
        const std::string name = nameOf(entry);
        if (!hasName(wine, name))
            change.unset.push_back(name);
    }
    for (const std::string& entry : wine) {
        if (std::find(environment.begin(), environment.end(), entry) == environment.end())
            change.set.push_back(entry);
    }
    return change;
}

std::string wineLogPath(const std::string& stateHome, const std::string& home) {
    const std::string base = stateHome.starts_with('/') ? stateHome : home + "/.local/state";
    return base + "/quorvel/wine.log";
}

namespace {

// The lines are views into `output`, so its storage must outlive them. CR, LF and CR LF each end
// one line: "a\r\n\nb\n" gives "a", "" and "b", with no empty line after the last end.
std::vector<std::string_view> linesOf(std::string_view output) {
    std::vector<std::string_view> lines;
    while (!output.empty()) {
        const std::size_t end = output.find_first_of("\r\n");
        lines.push_back(output.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const bool crlf = output[end] == '\r' && end + 1 < output.size() && output[end + 1] == '\n';
        output.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

bool hasText(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](unsigned char c) { return c > ' ' && c != 0x7f; });
}

// The first and the last line of Debian's notice that Wine's 32-bit half is not installed.
constexpr std::string_view kFrontEndNoticeStart = "it looks like wine32 is missing";
constexpr std::string_view kFrontEndNoticeEnd = "install wine32:i386";

// "0123:err:channel:function text": a line of Wine's debug output.
bool isDebugLine(std::string_view line) {
    // Only hex digits may stand before the first colon, and at least one, so "wine: cannot find"
    // is ordinary text because of its "w".
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return false;
    }
    const std::string_view rest = line.substr(colon + 1);
    return rest.starts_with("err:") || rest.starts_with("fixme:") || rest.starts_with("warn:") ||
           rest.starts_with("trace:");
}

}  // namespace

std::string lastMessage(std::string_view output) {
    const std::vector<std::string_view> lines = linesOf(output);
    std::string message;
    std::string_view lastDebug;
    bool inRun = false;
    // A blank or debug line ends the run but leaves `message` alone; it is cleared only when the
    // next text line begins a new run. So "a", "b", "", "c" gives "c", while "a", "b" and then
    // debug lines still give "a b".
    for (const std::string_view line : lines) {
        if (!hasText(line)) {
            inRun = false;
        } else if (isDebugLine(line)) {
            lastDebug = line;
            inRun = false;
        } else {
            // Debian's wine front end says its piece on every start: a message of its own
            // before Wine's.
            if (!inRun || line.starts_with(kFrontEndNoticeStart))
                message.clear();
            if (!message.empty())
                message += ' ';
            std::string_view trimmed = line;
            while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
                trimmed.remove_suffix(1);
            message += trimmed;
            // The notice's last line ends the run at once, so Wine's own words start a new message
            // even when no blank line parts them.
            inRun = line.find(kFrontEndNoticeEnd) == std::string_view::npos;
        }
    }
    return message.empty() ? std::string(lastDebug) : message;
}

bool reportsLoadFailure(std::string_view output) {
    for (const std::string_view line : linesOf(output)) {
        if (isDebugLine(line) && line.find(":err:module:") != std::string_view::npos)
            return true;
    }
    return false;
}

std::string wine32Notice(std::string_view output) {
    std::string notice;
    bool inNotice = false;
    for (const std::string_view line : linesOf(output)) {
        // Everything before the notice's first line is skipped. From there a blank line, a debug
        // line or the notice's last line ends it, so a notice cut short still returns what was
        // gathered.
        if (!inNotice && !line.starts_with(kFrontEndNoticeStart))
            continue;
        if (!hasText(line) || isDebugLine(line))
            break;
        inNotice = true;
        if (!notice.empty())
            notice += ' ';
        std::string_view trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.remove_suffix(1);
        notice += trimmed;
        if (line.find(kFrontEndNoticeEnd) != std::string_view::npos)
            break;
    }
    return notice;
}

bool isWindows32BitProgram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char dos[64] = {};
    if (!in.read(reinterpret_cast<char*>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    // The four bytes at 0x3C hold the PE header's offset, lowest byte first; taking them from the
    // last down gives the same number on every host. The bytes 80 00 00 00 make 0x80.
    unsigned long peAt = 0;
    for (int i = 3; i >= 0; --i)
        peAt = (peAt << 8) | dos[0x3C + i];
    unsigned char pe[6] = {};
    in.seekg(static_cast<std::streamoff>(peAt));
    if (!in.read(reinterpret_cast<char*>(pe), sizeof pe))
        return false;
    constexpr unsigned kMachineI386 = 0x14c;
    const unsigned machine = pe[4] | (static_cast<unsigned>(pe[5]) << 8);
    return pe[0] == 'P' && pe[1] == 'E' && pe[2] == 0 && pe[3] == 0 && machine == kMachineI386;
}

namespace {

// Wait statuses as POSIX codes them: the exit code in the second byte, or the signal alone.
bool endedBySignal(int status) {
    // The low seven bits are 0 after a normal exit and 0x7f for a stopped process; anything
    // between is the signal number. The core-dump bit 0x80 is left out of the mask.
    return (status & 0x7f) != 0 && (status & 0x7f) != 0x7f;
}

}  // namespace

std::string startFailureText(const std::string& file, int status, std::string_view output,
                             bool program32Bit, const std::string& log) {
    // The front end speaks on every start; only for a 32-bit program is its notice the cause.
    std::string message = program32Bit ? wine32Notice(output) : std::string();
    if (message.empty())
        message = lastMessage(output);
    // Wine said nothing, so the status has to speak: 0x0300 gives "exit code 3", 0x0009 gives
    // "signal 9".
    if (message.empty()) {
        message = endedBySignal(status)
                      ? "wine was ended by signal " + std::to_string(status & 0x7f)
                      : "wine ended with exit code " + std::to_string((status >> 8) & 0xff);
    }
    std::string text = "Cannot start " + file + ": " + message;
    if (!log.empty())
        text += " (Wine's output is in " + windows1252FromUtf8(log) + ")";
    return text;
}

// One watched start. The struct does not close `report` itself, so the PendingStarts that holds it
// must do so before it drops the record.
struct PendingStarts::Start {
    int report = -1;
    std::string file;
    std::string log;
    std::string codePage;
    bool program32Bit = false;
};

PendingStarts::PendingStarts(std::chrono::milliseconds window, std::chrono::milliseconds limit)
    : window_(window), limit_(limit) {}

#ifdef _WIN32

PendingStarts::~PendingStarts() = default;

void PendingStarts::add(int, std::string, std::string, std::string, bool) {}

std::vector<std::string> PendingStarts::collect(bool) {
    return {};
}

void startWine(const std::string& file, const std::vector<std::string>&, const std::string&,
               PendingStarts*) {
    throw AppError("Cannot start " + file + ": Wine is not used on Windows");
}

#else

namespace {

[[noreturn]] void cannotStart(const std::string& file, const std::string& reason) {
    throw AppError("Cannot start " + file + ": " + reason);
}

// The start of each start's header line in the log.
constexpr std::string_view kHeaderMark = "== ";

// The log, opened for appending with a line that names this start; -1 when it cannot be had
// (Wine's output then goes nowhere but into the watcher's report). Only a regular file will do:
// opening a FIFO would wait for its reader, and a device is no log.
int openLog(const std::string& log, const std::string& file, const std::string& directory) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(log).parent_path(), ignored);
    // O_NONBLOCK makes the open of a FIFO without a reader fail instead of hanging; once the file
    // is known to be regular the flag is taken off again, since it would pass on to each process
    // that shares the descriptor. O_APPEND puts every write at the end, so overlapping starts do
    // not overwrite one another.
    const int fd = ::open(log.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string header =
        std::string(kHeaderMark) + std::string(stamp) + " " + file + " in " + directory + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, header.data(), header.size());
    return fd;
}

}  // namespace

PendingStarts::~PendingStarts() {
    // A watcher still waiting ends its watch by itself; its report is no longer wanted.
    for (const auto& start : starts_)
        ::close(start->report);
}

void PendingStarts::add(int report, std::string file, std::string log, std::string codePage,
                        bool program32Bit) {
    auto start = std::make_unique<Start>();
    start->report = report;
    start->file = std::move(file);
    start->log = std::move(log);
    start->codePage = std::move(codePage);
    start->program32Bit = program32Bit;
    starts_.push_back(std::move(start));
}

// Each start is polled on its own, in order. With `wait` the timeout is -1 and the loop stays at a
// start until its outcome is known, so the whole call lasts about as long as the slowest one;
// without it the timeout 0 makes poll() return at once.
std::vector<std::string> PendingStarts::collect(bool wait) {
    std::vector<std::string> failures;
    for (auto it = starts_.begin(); it != starts_.end();) {
        Start& start = **it;
        pollfd ready{start.report, POLLIN, 0};
        int got = 0;
        do {
            got = ::poll(&ready, 1, wait ? -1 : 0);
        } while (got < 0 && errno == EINTR);
        // Only a poll without waiting returns 0: this start is undecided and stays in the list.
        // Anything else, including a watcher that closed its end without a word, goes on to the
        // read and ends the entry.
        if (got == 0) {
            ++it;
            continue;
        }
        const WatchReport report = readWatchReport(start.report);
        ::close(start.report);
        // A report means Wine ended within the window; none, that it is still running.
        if (report.ended) {
            const std::string output = wineOutputText(report.output, start.codePage);
            const bool success = WIFEXITED(report.status) && WEXITSTATUS(report.status) == 0;
            if (!success || reportsLoadFailure(output)) {
                failures.push_back(startFailureText(start.file, report.status, output,
                                                    start.program32Bit, start.log));
            }
        }
        // Frees the Start, so `start` must not be used past this line; each outcome is thus told
        // once.
        it = starts_.erase(it);
    }
    return failures;
}

// Without `pending` nobody waits for Wine; with it, the start's watcher reports there.
void startWine(const std::string& file, const std::vector<std::string>& arguments,
               const std::string& directory, PendingStarts* pending) {
    const std::vector<std::string> environment = wineEnvironment(currentEnvironment());
    const char* home = std::getenv("HOME");
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const std::string log =
        wineLogPath(stateHome != nullptr ? stateHome : "", home != nullptr ? home : "");
    const int logFd = openLog(log, file, directory);

    DetachedStart start{arguments, directory, &environment, logFd};
    if (pending != nullptr) {
        start.watch = pending->window();
        start.watchLimit = pending->limit();
    }
    const DetachedStartResult started = startDetachedProgram(start);
    // Our copy is closed before the error is looked at, so that the throw below does not leave it
    // open.
    if (logFd >= 0)
        ::close(logFd);
    if (started.error != 0)
        cannotStart(file, systemMessage(started.error));
    if (started.report >= 0) {
        const bool program32Bit = arguments.size() > 1 && isWindows32BitProgram(arguments[1]);
        // The log's path is passed on only when the log was opened, so that the error text does
        // not send the user to a file that got none of this output.
        pending->add(started.report, file, logFd >= 0 ? log : std::string(),
                     wineConsoleCodePage(environment), program32Bit);
    }
}

#endif

std::vector<std::string> PendingStarts::takeFailures() {
    return collect(false);
}

std::vector<std::string> PendingStarts::waitForFailures() {
    return collect(true);
}

}  // namespace quorvel
