#pragma once
// Runs one piece of a test in a forked child process, optionally as an unprivileged user and with
// a file-size limit, and hands back what the child saw.
//
// Why: CI runs as root, and root ignores file permissions, so "File access denied", read-only
// files and unwritable directories can only be shown by a process that has dropped its rights.
// A full disk is shown by RLIMIT_FSIZE: with SIGXFSZ ignored, a write past the limit fails with
// EFBIG instead of killing the process.
//
// gtest assertions made inside the child never reach the parent. The child reports through its
// channel (strings, in order) and its exit code; the parent asserts on the returned result.
//
// Usage:
//
//     GameDir dir;
//     dir.write("Quorvel.qvl", "old");
//     std::filesystem::permissions(dir / "Quorvel.qvl", std::filesystem::perms::owner_read);
//     shareWithSandbox(dir);  // when root: chown -R the game directory to the sandbox user
//     const SandboxResult result =
//         runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
//             out.send(errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); }));
//         });
//     ASSERT_TRUE(result.exitedNormally()) << result.describe();
//     EXPECT_EQ(result.messages, std::vector<std::string>{"Cannot create file Quorvel.qvl"});
//
// The child starts in the parent's current directory and ends with _exit, so no destructor of the
// parent's objects (a GameDir removing its directory, say) runs in it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/game_dir.h"

namespace quorvel::test {

// The user and group the child becomes when it drops its rights as root ("nobody").
inline constexpr unsigned sandboxUserId = 65534;

struct SandboxOptions {
    // When running as root: become sandboxUserId (uid and gid, no supplementary groups). When not
    // root the child already lacks root's rights and runs as it is.
    bool dropPrivileges = false;
    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored: writes past it fail with EFBIG.
    std::optional<std::uint64_t> fileSizeLimit;

    // Chainable setters: SandboxOptions().unprivileged().limitFileSize(100).
    SandboxOptions& unprivileged() {
        dropPrivileges = true;
        return *this;
    }
    SandboxOptions& limitFileSize(std::uint64_t bytes) {
        fileSizeLimit = bytes;
        return *this;
    }
};

// The child's end of the pipe back to the parent.
class SandboxChannel {
public:
    explicit SandboxChannel(int fd) : fd_(fd) {}
    // Where the body runs in this process (Windows): the messages go straight into `sink`.
    explicit SandboxChannel(std::vector<std::string>* sink) : sink_(sink) {}
    // Sends one string; the parent gets them in SandboxResult::messages in the order sent.
    void send(const std::string& message);
    // The child's exit code when the body returns normally (0 unless set).
    int exitCode = 0;

private:
    int fd_ = -1;
    std::vector<std::string>* sink_ = nullptr;
};

struct SandboxResult {
    std::vector<std::string> messages;  // everything the child sent, in order
    int exitCode = -1;                  // exit code when it exited normally, else -1
    int signal = 0;                     // the signal that ended it, else 0

    // The child ran the body to its end with exit code 0.
    bool exitedNormally() const { return exitCode == 0 && signal == 0; }
    // For assertion messages: exit code or signal and the messages.
    std::string describe() const;
};

// Forks, applies `options` in the child, runs `body` there, and waits for the child. On Windows
// there is no fork: a body that asks for nothing runs in this process (with the same reports),
// and one that asks for a dropped right or a file-size limit is refused with code 71. A body that
// throws reports "uncaught exception: <what>" as its last message and exits with code 70; a child
// that cannot apply the options reports why and exits with code 71.
SandboxResult runInSandbox(const SandboxOptions& options,
                           const std::function<void(SandboxChannel&)>& body);

// The text of the exception `step` throws, or "" when it throws none. Handy inside the child.
std::string errorTextOf(const std::function<void()>& step);

// True when the process runs as root (the sandbox then really changes user).
bool runningAsRoot();

// Makes `dir` and everything under it usable by the sandbox user: when root, hands it to
// sandboxUserId (chown -R, symbolic links themselves, not their targets); otherwise nothing to do.
void shareWithSandbox(const std::filesystem::path& dir);
void shareWithSandbox(const GameDir& dir);

}  // namespace quorvel::test
