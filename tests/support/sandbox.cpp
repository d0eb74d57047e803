/*
 * Runs a test body under limits that must not touch the test program itself. On POSIX a forked
 * child applies the options, runs the body and sends messages through a pipe, which the parent
 * collects before it takes the exit status. On Windows the body runs in the same process and its
 * messages go straight into the result. Exit code 71 means the sandbox could not be set up, 70
 * that an exception left the body.
 */
#include "support/sandbox.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quorvel::test {

// An empty text means that the step did not throw. Exceptions not derived from std::exception pass
// through to the caller.
std::string errorTextOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

std::string SandboxResult::describe() const {
    std::string text = signal != 0 ? "child killed by signal " + std::to_string(signal)
                                   : "child exit code " + std::to_string(exitCode);
    for (const std::string& message : messages)
        text += "\n  sent: " + message;
    return text;
}

#ifndef _WIN32

namespace {

// write may take only part of the data, so the loop goes on from the first byte not yet taken.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            _exit(72);  // the parent is gone; nothing left to report to
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Messages travel as a 4-byte length followed by the bytes.
std::vector<std::string> readMessages(int fd) {
    // The whole stream is gathered before it is cut up, as one read may end in the middle of a
    // length or of a message.
    std::string stream;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        stream.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (stream.size() - at >= sizeof(std::uint32_t)) {
        std::uint32_t length = 0;
        std::memcpy(&length, stream.data() + at, sizeof length);
        at += sizeof length;
        // A child that dies while sending leaves a cut message: with a length of 10 and only 6
        // bytes after it, that message is dropped and the earlier ones are kept.
        if (stream.size() - at < length)
            break;
        messages.push_back(stream.substr(at, length));
        at += length;
    }
    return messages;
}

// Returns an empty text on success, else what failed.
std::string applyOptions(const SandboxOptions& options) {
    if (options.fileSizeLimit) {
        // By default this signal kills the process. Ignored, it lets a write beyond the limit fail
        // with EFBIG, which the body can then observe.
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            return "signal(SIGXFSZ) failed";
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                           static_cast<rlim_t>(*options.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit failed: ") + std::strerror(errno);
    }
    // Groups go before the user, because after setuid the process no longer has the right to
    // change them. A process that is not root keeps its user and the option has no effect.
    if (options.dropPrivileges && ::geteuid() == 0) {
        const auto id = static_cast<uid_t>(sandboxUserId);
        if (::setgroups(0, nullptr) != 0)
            return std::string("setgroups failed: ") + std::strerror(errno);
        if (::setgid(static_cast<gid_t>(sandboxUserId)) != 0)
            return std::string("setgid failed: ") + std::strerror(errno);
        if (::setuid(id) != 0)
            return std::string("setuid failed: ") + std::strerror(errno);
        if (::geteuid() == 0)
            return "still root after setuid";
    }
    return {};
}

}  // namespace

void SandboxChannel::send(const std::string& message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    char header[sizeof length];
    // The length travels in the machine's own byte order, which is enough between a parent and its
    // fork.
    std::memcpy(header, &length, sizeof length);
    writeAll(fd_, header, sizeof header);
    writeAll(fd_, message.data(), message.size());
}

SandboxResult runInSandbox(const SandboxOptions& options,
                           const std::function<void(SandboxChannel&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved because the close calls may overwrite errno.
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::system_error(error, std::generic_category(), "fork");
    }
    if (child == 0) {
        ::close(fds[0]);
        SandboxChannel channel(fds[1]);
        int code = 0;
        try {
            const std::string failure = applyOptions(options);
            if (!failure.empty()) {
                channel.send("sandbox: " + failure);
                _exit(71);
            }
            body(channel);
            code = channel.exitCode;
        } catch (const std::exception& error) {
            channel.send(std::string("uncaught exception: ") + error.what());
            code = 70;
        } catch (...) {
            channel.send("uncaught exception");
            code = 70;
        }
        // _exit ends the child here without exit handlers or flushing output buffers copied from
        // the parent, and keeps it from returning into the test runner.
        _exit(code);
    }
    ::close(fds[1]);
    SandboxResult result;
    // Reading comes before waiting: a child with more to send than the pipe holds would block, and
    // waitpid would never return. The end of the stream arrives only because the parent has closed
    // its own write end above.
    result.messages = readMessages(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Hands the tree to the sandbox user, who could otherwise not write to what root made. Without
// root the child keeps the same user, so there is nothing to hand over.
void shareWithSandbox(const std::filesystem::path& dir) {
    if (!runningAsRoot())
        return;
    const auto id = static_cast<uid_t>(sandboxUserId);
    const auto group = static_cast<gid_t>(sandboxUserId);
    auto hand = [&](const std::filesystem::path& path) {
        // lchown changes a symbolic link itself, not the file it points to.
        if (::lchown(path.c_str(), id, group) != 0)
            throw std::system_error(errno, std::generic_category(), "lchown " + path.string());
    };
    hand(dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        hand(entry.path());
}

#else  // _WIN32: no fork and no root.

void SandboxChannel::send(const std::string& message) {
    sink_->push_back(message);
}

SandboxResult runInSandbox(const SandboxOptions& options,
                           const std::function<void(SandboxChannel&)>& body) {
    SandboxResult result;
    // Refused with the setup code 71 instead of running the body without the limits it asked for.
    if (options.dropPrivileges || options.fileSizeLimit) {
        result.messages.push_back("sandbox: dropped rights and file-size limits need POSIX");
        result.exitCode = 71;
        return result;
    }
    SandboxChannel channel(&result.messages);
    try {
        // No child here: what the body changes in the process stays changed, and a crash ends the
        // test program.
        body(channel);
        result.exitCode = channel.exitCode;
    } catch (const std::exception& error) {
        channel.send(std::string("uncaught exception: ") + error.what());
        result.exitCode = 70;
    } catch (...) {
        channel.send("uncaught exception");
        result.exitCode = 70;
    }
    return result;
}

bool runningAsRoot() {
    return false;
}

void shareWithSandbox(const std::filesystem::path&) {}

#endif

void shareWithSandbox(const GameDir& dir) {
    shareWithSandbox(dir.path());
}

}  // namespace quorvel::test
