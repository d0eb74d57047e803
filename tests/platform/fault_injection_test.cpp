// The fault seam: the Nth call fails as the system would, and the program's error texts follow.

#include <gtest/gtest.h>
#include <cerrno>
#include <string>

#include "platform/current_dir.h"
#include "platform/fault_injection.h"
#include "platform/text_files.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "support/system_errors.h"

namespace quorvel {
namespace {

using test::errorTextOf;

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override { faults::disarm(); }
    void TearDown() override { faults::disarm(); }
    test::GameDir dir;
};

TEST_F(FaultInjection, CountsEveryCallAndStaysOutOfTheWayWhenDisarmed) {
    faults::resetCallCount();
    LineWriter writer("kraze.cfg");  // open
    writer.writeLine("a");           // write
    writer.writeLine("b");           // write
    writer.close();                  // close
    EXPECT_EQ(faults::callCount(), 4);
    EXPECT_FALSE(faults::fired());
    EXPECT_EQ(dir.read("kraze.cfg"), "a\r\nb\r\n");
}

TEST_F(FaultInjection, TheNthCallFailsWithTheChosenError) {
    struct Case {
        long nth;
        int error;
        faults::Call kind;
        std::string text;
        faults::Call failed;
        std::string content;
    };
    const Case cases[] = {
        {1, test::failure::accessDenied, faults::Call::Any, "File access denied",
         faults::Call::Open, "old"},
        {2, test::failure::diskFull, faults::Call::Any, "I/O error 112", faults::Call::Write, ""},
        {2, test::failure::ioFailure, faults::Call::Write, "I/O error 1117", faults::Call::Write,
         "a\r\n"},
        {1, test::failure::tooManyOpenFiles, faults::Call::Close, "Too many open files",
         faults::Call::Close, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        dir.write("kraze.cfg", "old");
        faults::arm(c.nth, c.error, c.kind);
        EXPECT_EQ(errorTextOf([] {
                      LineWriter writer("kraze.cfg");
                      writer.writeLine("a");
                      writer.writeLine("b");
                      writer.close();
                  }),
                  c.text)
            << c.nth;
        EXPECT_TRUE(faults::fired());
        EXPECT_EQ(faults::firedCall(), c.failed);
        EXPECT_EQ(dir.read("kraze.cfg"), c.content) << c.nth;
    }
}

TEST_F(FaultInjection, FiresOnceThenCallsSucceedAgain) {
    faults::arm(1, test::failure::notFound, faults::Call::ChangeDirectory);
    EXPECT_EQ(errorTextOf([] { changeDirectory("kraze"); }), "File not found");
    changeDirectory("kraze");
    EXPECT_EQ(currentDirectory(), (dir / "kraze").string());
}

TEST_F(FaultInjection, DisarmCancelsAFaultNotYetFired) {
    faults::arm(3, test::failure::accessDenied);
    faults::disarm();
    replaceWholeFile("Quorvel.qvl", "x");
    EXPECT_FALSE(faults::fired());
    EXPECT_EQ(dir.read("Quorvel.qvl"), "x");
}

// A call interrupted by a signal is made again: the user never reads an error for it, and with
// no retry EINTR would show as the code of another error.
TEST_F(FaultInjection, InterruptedCallsAreMadeAgain) {
    QUORVEL_POSIX_ONLY("signals interrupt system calls (EINTR)");
    const faults::Call kinds[] = {faults::Call::Open,   faults::Call::Read,   faults::Call::Write,
                                  faults::Call::Sync,   faults::Call::Rename, faults::Call::Status,
                                  faults::Call::Access, faults::Call::Close};
    for (const faults::Call kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        dir.write("Quorvel.qvl", "old");
        faults::arm(1, EINTR, kind, 3);
        EXPECT_EQ(errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); }), "");
        EXPECT_EQ(errorTextOf([] { EXPECT_EQ(readWholeFile("Quorvel.qvl"), "new"); }), "");
        EXPECT_TRUE(faults::fired());
        faults::disarm();
        EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
    }
    faults::arm(1, EINTR, faults::Call::ChangeDirectory, 2);
    EXPECT_EQ(errorTextOf([] { changeDirectory("kraze"); }), "");
    EXPECT_TRUE(faults::fired());
    changeDirectory("..");
}

// Every step of a whole-file replacement, broken in turn, leaves the old content and no
// temporary file, and reports one of the whole-file texts.
TEST_F(FaultInjection, EveryStepOfAReplacementFailsSafely) {
    dir.write("Quorvel.qvl", "old");
    faults::resetCallCount();
    replaceWholeFile("Quorvel.qvl", "new");
    const long steps = faults::callCount();
    ASSERT_GT(steps, 5);
    for (long nth = 1; nth <= steps; ++nth) {
        dir.write("Quorvel.qvl", "old");
        faults::arm(nth, test::failure::ioFailure);
        const std::string text = errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); });
        const faults::Call failed = faults::firedCall();
        ASSERT_TRUE(faults::fired()) << nth;
        const std::string content = dir.read("Quorvel.qvl");
        if (failed == faults::Call::ListDirectory) {
            // The look for left-overs of killed saves is no part of the save itself.
            EXPECT_EQ(text, "") << "step " << nth;
            EXPECT_EQ(content, "new") << "step " << nth;
        } else if (failed == faults::Call::Attributes) {
            // Attributes that cannot be copied keep the old file, written where it is.
            EXPECT_EQ(text, "") << "step " << nth;
            EXPECT_EQ(content, "new") << "step " << nth;
        } else if (text.empty() || text.rfind("I/O error", 0) == 0) {
            EXPECT_EQ(content, "new") << "step " << nth << ": " << text;
#ifdef _WIN32
            // Only the look through a symbolic link before the write may fail this way: the
            // name is then written as it is.
            EXPECT_TRUE(failed == faults::Call::Open || failed == faults::Call::ReadLink ||
                        failed == faults::Call::Close)
                << "step " << nth;
#else
            // Only the directory sync after the rename may fail this way: the content is new.
            EXPECT_TRUE(failed == faults::Call::Open || failed == faults::Call::Sync ||
                        failed == faults::Call::Close)
                << "step " << nth;
#endif
        } else {
            EXPECT_EQ(content, "old") << "step " << nth;
            EXPECT_TRUE(text == "Cannot create file Quorvel.qvl" || text == "Stream write error")
                << "step " << nth << ": " << text;
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, 3u) << "step " << nth << " left a temporary file";  // kraze, cnbot, qvl
    }
}

}  // namespace
}  // namespace quorvel
