#include "platform/detached_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "platform/own_variables.h"

namespace quorvel {

namespace {

void writeErrno(int fd, int error) {
    // Nothing more can be done when the parent has gone away.
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &error, sizeof error);
}

long long monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool closeOnExecPipe(int ends[2]) {
#ifdef __linux__
    return ::pipe2(ends, O_CLOEXEC) == 0;
#else
    if (::pipe(ends) != 0)
        return false;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

void reapChild(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void closeAll(std::initializer_list<int> fds) {
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Writes all of `size` bytes, as far as `fd` takes them.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The program's output as the watcher keeps it for its report: the first bytes (where Wine's
// front end says what is missing) and the last (Wine's last words). Its room is made before the
// fork.
struct Capture {
    static constexpr std::size_t kHead = std::size_t{8} * 1024;
    static constexpr std::size_t kTail = std::size_t{24} * 1024;
    char* head = nullptr;  // kHead bytes
    char* tail = nullptr;  // kTail bytes, a ring
    std::size_t headSize = 0;
    std::size_t tailWritten = 0;  // all bytes that went to the ring

    void add(const char* data, std::size_t size) {
        while (size > 0 && headSize < kHead) {
            head[headSize++] = *data++;
            --size;
        }
        for (; size > 0; --size)
            tail[tailWritten++ % kTail] = *data++;
    }

    void send(int fd) const {
        writeAll(fd, head, headSize);
        if (tailWritten > kTail) {
            // The middle is gone: a line break keeps the two parts' lines apart.
            writeAll(fd, "\n", 1);
            const std::size_t start = tailWritten % kTail;
            writeAll(fd, tail + start, kTail - start);
            writeAll(fd, tail, start);
        } else {
            writeAll(fd, tail, tailWritten);
        }
    }
};

// "/proc/<pid>/<leaf>" into `out` without the allocating formatters.
void procPath(char* out, pid_t pid, const char* leaf) {
    char digits[16];
    int count = 0;
    for (auto value = static_cast<unsigned long>(pid); count == 0 || value > 0; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    constexpr std::string_view kProc = "/proc/";
    kProc.copy(out, kProc.size());
    out += kProc.size();
    while (count > 0)
        *out++ = digits[--count];
    *out++ = '/';
    const std::size_t leafSize = std::strlen(leaf);
    std::memcpy(out, leaf, leafSize + 1);
}

// Whether `program` is still Wine's loader making ready (a new prefix, an update of one) rather
// than the Windows program. Only Linux shows it; elsewhere the time counts from the start.
bool winePreparing([[maybe_unused]] pid_t program) {
#ifdef __linux__
    char path[48];
    procPath(path, program, "exe");
    char exe[4096];
    const ssize_t exeSize = ::readlink(path, exe, sizeof exe - 1);
    if (exeSize <= 0)
        return false;
    exe[exeSize] = '\0';
    const char* exeName = std::strrchr(exe, '/');
    exeName = exeName != nullptr ? exeName + 1 : exe;
    procPath(path, program, "comm");
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char name[32];
    const ssize_t nameSize = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    if (nameSize <= 0)
        return false;
    name[nameSize] = '\0';
    if (name[nameSize - 1] == '\n')
        name[nameSize - 1] = '\0';
    return namesWineLoader(exeName, name);
#else
    return false;
#endif
}

// Moves `fd` to `target` (a low number), through a number above every other one on the way, so
// no two of the watcher's descriptors can land on each other.
int parkAbove(int fd) {
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 64);
}

// The watcher keeps only its three pipes and the log: the rest of this process's descriptors
// (its display connection among them) are no business of a process that may outlive it.
void keepOnly(int& input, int& output, int& report) {
    const int parkedInput = parkAbove(input);
    const int parkedOutput = parkAbove(output);
    const int parkedReport = parkAbove(report);
    ::dup2(parkedInput, STDIN_FILENO);
    ::dup2(parkedReport, STDERR_FILENO);
    if (parkedOutput >= 0)
        ::dup2(parkedOutput, STDOUT_FILENO);
    else
        ::close(STDOUT_FILENO);
    input = STDIN_FILENO;
    output = parkedOutput >= 0 ? STDOUT_FILENO : -1;
    report = STDERR_FILENO;
#ifdef __linux__
    if (::close_range(3, ~0U, 0) == 0)
        return;
#endif
    rlimit limit{};
    const rlim_t end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                           ? limit.rlim_cur
                           : 65536;
    for (rlim_t fd = 3; fd < end; ++fd)
        ::close(static_cast<int>(fd));
}

struct WatchTimes {
    long long watchMs;
    long long limitMs;
};

// The watcher, after its fork of the program: passes the program's output on to `output` until
// every writer has gone, and reports on `report` how the program ended when it ended in time.
[[noreturn]] void watch(pid_t program, int input, int output, int report, WatchTimes times,
                        Capture capture) {
    keepOnly(input, output, report);
    // A report nobody reads any more (the program has closed) must not end the watcher: the
    // game's output would then have nowhere to go.
    ::signal(SIGPIPE, SIG_IGN);
    const long long begun = monotonicMilliseconds();
    long long last = begun;
    long long counted = 0;
    bool reporting = true;
    bool programEnded = false;
    bool inputOpen = true;
    char buffer[4096];
    // After the program's end, its last output may still be on the way through the pipe. The
    // whole report is written at once after that, so a reader never waits for the drain.
    long long drainUntil = -1;
    int endStatus = 0;
    while (inputOpen || reporting || !programEnded) {
        pollfd ready{input, POLLIN, 0};
        const int got = inputOpen ? ::poll(&ready, 1, 50) : 0;
        if (!inputOpen) {
            const timespec pause{0, 50L * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        bool readSome = false;
        if (got > 0) {
            const ssize_t size = ::read(input, buffer, sizeof buffer);
            if (size > 0) {
                readSome = true;
                if (output >= 0)
                    writeAll(output, buffer, static_cast<std::size_t>(size));
                if (reporting)
                    capture.add(buffer, static_cast<std::size_t>(size));
            } else if (size == 0 || (errno != EINTR && errno != EAGAIN)) {
                inputOpen = false;
            }
        }
        // This round's read came before the end was seen: words written just before the end
        // may still wait in the pipe, so the quiet that ends the drain is looked for from the
        // next round on.
        bool endedThisRound = false;
        if (!programEnded && ::waitpid(program, &endStatus, WNOHANG) == program) {
            programEnded = true;
            endedThisRound = true;
            if (reporting)
                drainUntil = monotonicMilliseconds() + 1000;
        }
        const long long now = monotonicMilliseconds();
        if (reporting && drainUntil >= 0) {
            // Done when the pipe has been quiet for a moment, or has ended, or at the latest
            // after a second.
            if ((!readSome && !endedThisRound) || !inputOpen || now >= drainUntil) {
                writeAll(report, reinterpret_cast<const char*>(&endStatus), sizeof endStatus);
                capture.send(report);
                ::close(report);
                reporting = false;
            }
        } else if (reporting) {
            if (!winePreparing(program))
                counted += now - last;
            if (counted >= times.watchMs || now - begun >= times.limitMs) {
                ::close(report);
                reporting = false;
            }
        }
        last = now;
    }
    _exit(0);
}

}  // namespace

bool namesWineLoader(const char* exeName, const char* processName) {
    // The kernel keeps a process's name to 15 bytes.
    static const char* const kLoaders[] = {"wine", "wine64", "wine-preloader", "wine64-preloader"};
    bool exeIsLoader = false;
    bool nameIsLoader = false;
    for (const char* loader : kLoaders) {
        exeIsLoader = exeIsLoader || std::strcmp(exeName, loader) == 0;
        nameIsLoader = nameIsLoader || std::strncmp(processName, loader, 15) == 0;
    }
    return exeIsLoader && nameIsLoader && std::strlen(processName) <= 15;
}

DetachedStartResult startDetachedProgram(const DetachedStart& start) {
    // Everything the children use is made before the fork: they only call what is
    // async-signal-safe.
    std::vector<std::string> arguments = start.arguments;
    std::vector<std::string> environment =
        childEnvironment(start.environment != nullptr ? *start.environment : currentEnvironment());
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    char* const* const programEnvironment = envp.data();
    const char* const programPath = arguments.front().c_str();
    const char* const directoryPath = start.directory.c_str();
    const WatchTimes times{start.watch.count(), start.watchLimit.count()};
    const bool watching = times.watchMs > 0;
    std::vector<char> room(watching ? Capture::kHead + Capture::kTail : 0);
    Capture capture;
    if (watching) {
        capture.head = room.data();
        capture.tail = room.data() + Capture::kHead;
    }

    int status[2];
    int report[2] = {-1, -1};
    int pass[2] = {-1, -1};  // the program's output on its way through the watcher
    if (!closeOnExecPipe(status))
        return {errno};
    if (watching && (!closeOnExecPipe(report) || !closeOnExecPipe(pass))) {
        const int error = errno;
        closeAll({status[0], status[1], report[0], report[1], pass[0], pass[1]});
        return {error};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        closeAll({status[0], status[1], report[0], report[1], pass[0], pass[1]});
        return {error};
    }
    if (child == 0) {
        closeAll({status[0], report[0]});
        ::setsid();
        // With a watch, the watcher comes between: it forks the program, so it can wait for it.
        if (watching) {
            const pid_t watcher = ::fork();
            if (watcher < 0) {
                writeErrno(status[1], errno);
                _exit(1);
            }
            if (watcher != 0)
                _exit(0);
        }
        const pid_t program = ::fork();
        if (program < 0) {
            writeErrno(status[1], errno);
            _exit(1);
        }
        if (program == 0) {
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            const int programOutput = watching ? pass[1] : start.output;
            if (programOutput >= 0) {
                ::dup2(programOutput, STDOUT_FILENO);
                ::dup2(programOutput, STDERR_FILENO);
            }
            if (::chdir(directoryPath) != 0) {
                writeErrno(status[1], errno);
                _exit(127);
            }
            ::execve(programPath, argv.data(), programEnvironment);
            writeErrno(status[1], errno);
            _exit(127);
        }
        if (!watching)
            _exit(0);
        closeAll({status[1], pass[1]});
        watch(program, pass[0], start.output, report[1], times, capture);
    }
    closeAll({status[1], report[1], pass[0], pass[1]});
    reapChild(child);
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    const bool failed = got == static_cast<ssize_t>(sizeof error);
    if (!watching || failed) {
        closeAll({report[0]});
        return {failed ? error : 0};
    }
    return {0, report[0]};
}

WatchReport readWatchReport(int report) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(report, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    WatchReport result;
    if (bytes.size() >= sizeof result.status) {
        result.ended = true;
        std::memcpy(&result.status, bytes.data(), sizeof result.status);
        result.output = bytes.substr(sizeof result.status);
    }
    return result;
}

}  // namespace quorvel
