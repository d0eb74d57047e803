#include "platform/detached_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

extern char** environ;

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

void closeAll(std::initializer_list<int> fds) {
    for (const int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

// The first child, after its fork of the program: waits up to `watchMs` for the program and
// reports its wait status when it ended in time.
[[noreturn]] void watch(pid_t program, long long watchMs, int report) {
    const long long deadline = monotonicMilliseconds() + watchMs;
    while (monotonicMilliseconds() < deadline) {
        int programStatus = 0;
        if (::waitpid(program, &programStatus, WNOHANG) == program) {
            [[maybe_unused]] const ssize_t sent =
                ::write(report, &programStatus, sizeof programStatus);
            _exit(0);
        }
        const timespec pause{0, 50L * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    _exit(0);
}

}  // namespace

void reapChild(int pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

DetachedStartResult startDetachedProgram(const DetachedStart& start) {
    // Everything the children use is made before the fork: they only call what is
    // async-signal-safe.
    std::vector<std::string> arguments = start.arguments;
    std::vector<std::string> environment =
        start.environment != nullptr ? *start.environment : std::vector<std::string>{};
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    char* const* const programEnvironment = start.environment != nullptr ? envp.data() : environ;
    const char* const programPath = arguments.front().c_str();
    const char* const directoryPath = start.directory.c_str();
    const long long watchMs = start.watch.count();
    const bool watching = watchMs > 0;

    int status[2];
    int report[2] = {-1, -1};
    if (!closeOnExecPipe(status))
        return {errno};
    if (watching && !closeOnExecPipe(report)) {
        const int error = errno;
        closeAll({status[0], status[1]});
        return {error};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        closeAll({status[0], status[1], report[0], report[1]});
        return {error};
    }
    if (child == 0) {
        closeAll({status[0], report[0]});
        ::setsid();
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
            if (start.output >= 0) {
                ::dup2(start.output, STDOUT_FILENO);
                ::dup2(start.output, STDERR_FILENO);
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
        closeAll({status[1], start.output});
        watch(program, watchMs, report[1]);
    }
    closeAll({status[1], report[1]});
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    const bool failed = got == static_cast<ssize_t>(sizeof error);
    if (!watching || failed) {
        closeAll({report[0]});
        reapChild(child);
        return {failed ? error : 0};
    }
    return {0, child, report[0]};
}

}  // namespace quorvel
