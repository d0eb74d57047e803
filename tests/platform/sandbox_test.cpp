// The sandbox is what the permission and full-disk tests stand on, so it gets checked itself.

#include "support/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>
#include <string>

namespace quorvel::test {
namespace {

// Runs short functions in a child process and checks from the parent what came back: the exit code
// and the messages, in the order they were sent. A change of user or a file size limit applies to
// the child alone, so the `SandboxChannel` is how its findings reach the assertions. Where the
// result depends on the rights of the user running the tests, the expectations branch on
// `runningAsRoot`.
TEST(Sandbox, ChildDropsRootAndReportsInOrder) {
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(std::to_string(::geteuid()));
            out.send(std::to_string(::getegid()));
            out.exitCode = 3;
        });
    EXPECT_EQ(result.exitCode, 3) << result.describe();
    ASSERT_EQ(result.messages.size(), 2u) << result.describe();
    if (runningAsRoot()) {
        EXPECT_EQ(result.messages[0], std::to_string(sandboxUserId));
        EXPECT_EQ(result.messages[1], std::to_string(sandboxUserId));
    } else {
        // Without root there is no change of user, so the child keeps the parent's id.
        EXPECT_EQ(result.messages[0], std::to_string(::geteuid()));
    }
}

TEST(Sandbox, FileSizeLimitTurnsLongWritesIntoEfbig) {
    GameDir dir;
    const SandboxResult result =
        runInSandbox(SandboxOptions().limitFileSize(10), [](SandboxChannel& out) {
            const int fd = ::open("big", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string bytes(20, 'x');
            // The limit of 10 cuts this write of 20 bytes short; the next one starts at the limit
            // and fails outright. The kernel also sends SIGXFSZ then, which ends a process by
            // default, so the normal exit checked below matters.
            const ssize_t first = ::write(fd, bytes.data(), bytes.size());
            out.send(std::to_string(first));
            const ssize_t second = ::write(fd, bytes.data(), bytes.size());
            out.send(second < 0 && errno == EFBIG ? "EFBIG" : "no error");
            ::close(fd);
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, (std::vector<std::string>{"10", "EFBIG"}));
    EXPECT_EQ(dir.read("big"), std::string(10, 'x'));
}

TEST(Sandbox, SharedGameDirIsWritableByTheSandboxUser) {
    GameDir dir;
    // Used before and after sharing, so that the same attempt shows the difference.
    auto tryCreate = [] {
        return runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            const int fd = ::open("kraze/bots/new.cfg", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            out.send(fd >= 0 ? "created" : "refused");
        });
    };
    if (runningAsRoot()) {
        // The fresh directory is root's own (mode 0700): the dropped child really is locked out.
        EXPECT_EQ(tryCreate().messages, std::vector<std::string>{"refused"});
    }
    shareWithSandbox(dir);
    const SandboxResult result = tryCreate();
    EXPECT_EQ(result.messages, std::vector<std::string>{"created"}) << result.describe();
}

TEST(Sandbox, UncaughtExceptionIsReported) {
    const SandboxResult result =
        runInSandbox({}, [](SandboxChannel&) { throw std::runtime_error("boom"); });
    // An escaped exception becomes exit code 70 and a last message, so the parent can tell it from
    // a normal end.
    EXPECT_EQ(result.exitCode, 70);
    EXPECT_EQ(result.messages, std::vector<std::string>{"uncaught exception: boom"});
    EXPECT_EQ(errorTextOf([] { throw std::runtime_error("x"); }), "x");
    // Empty text means nothing was thrown, which is what tests that expect "" from a child rely
    // on.
    EXPECT_EQ(errorTextOf([] {}), "");
}

}  // namespace
}  // namespace quorvel::test
