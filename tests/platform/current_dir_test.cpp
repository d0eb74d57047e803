// Directory changes with Windows-style paths and the guard that brings a handler back home.

#include <gtest/gtest.h>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/app_error.h"
#include "platform/current_dir.h"
#include "platform/fault_injection.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/system_errors.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(CurrentDirectory, IsTheFullPathWithoutTrailingSeparator) {
    test::GameDir dir;
    // No directory change comes first, so the test relies on GameDir having made its own directory
    // the current one.
    EXPECT_EQ(currentDirectory(), dir.path().string());
    // A root keeps its separator: "/" here, "C:\\" on Windows.
    const std::string root = dir.path().root_path().string();
    changeDirectory(root);
    // Stripping the separator here would leave an empty string on POSIX, and on Windows "C:",
    // which means the current directory of that drive and not its root.
    EXPECT_EQ(currentDirectory(), root);
}

TEST(ChangeDirectory, RelativeWindowsStylePathsAndBack) {
    test::GameDir dir;
    // One call goes down two levels, so the backslash has to act as a separator on POSIX too,
    // where it would otherwise be part of a single file name.
    changeDirectory("kraze\\bots");
    EXPECT_EQ(fs::current_path(), dir / "kraze/bots");
    changeDirectory("..\\..");
    EXPECT_EQ(fs::current_path(), dir.path());
    changeDirectory("kraze");
    changeDirectory("..");
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST(ChangeDirectory, FailuresCarryTheWindowsCodeAndStayPut) {
    test::GameDir dir;
    dir.write("plain.txt", "x");
    struct Case {
        const char* path;
        int code;
        const char* text;
    };
    // The code depends on which part of the path is missing. For "missing" only the last part is
    // absent and its parent exists, which gives 2; for "nodir\\bots" the parent itself is absent,
    // which gives 3.
    const Case cases[] = {
        {"missing", 2, "File not found"},
        {"nodir\\bots", 3, "Invalid filename"},
#ifdef _WIN32
        {"plain.txt", 267, "I/O error 267"},  // a file where a directory should be
#else
        {"plain.txt", 3, "Invalid filename"},
#endif
        {"kraze\\nodir\\deeper", 3, "Invalid filename"},
    };
    for (const Case& c : cases) {
        try {
            changeDirectory(c.path);
            ADD_FAILURE() << c.path << " was entered";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.code) << c.path;
            EXPECT_STREQ(error.what(), c.text) << c.path;
        }
        // The paths are relative, so a failed change that moved the process even part of the way,
        // say into kraze, would also spoil the cases after it.
        EXPECT_EQ(fs::current_path(), dir.path()) << c.path;
    }
}

TEST(DirectoryGuard, ReturnsHomeAfterNormalEndAndAfterAThrow) {
    test::GameDir dir;
    {
        DirectoryGuard guard;
        EXPECT_EQ(guard.home(), dir.path().string());
        changeDirectory("kraze\\bots");
    }
    EXPECT_EQ(fs::current_path(), dir.path());

    // The guard lives inside the statement, so unwinding destroys it before the exception is
    // caught, and the directory is already restored when the next check runs.
    EXPECT_THROW(
        {
            DirectoryGuard guard;
            changeDirectory("cnbot\\botdef");
            throw std::runtime_error("handler failed");
        },
        std::runtime_error);
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST(DirectoryGuard, ReturnsByFullPathNotByRelativeSteps) {
    QUORVEL_POSIX_ONLY("moving the directory a process stands in");
    test::GameDir dir;
    fs::create_directories(dir / "home/a");
    changeDirectory("home");
    {
        DirectoryGuard guard;
        changeDirectory("a");
        // Moving the directory we stand in: ".." would now lead elsewhere, the full path not.
        fs::rename(dir / "home/a", dir / "moved");
    }
    // The process stood in dir/moved when the guard ended, so a single ".." would have led to dir
    // and not to dir/home.
    EXPECT_EQ(fs::current_path(), dir / "home");
}

TEST(DirectoryGuard, FindsHomeThroughItsHandleWhenItWasRenamed) {
    QUORVEL_POSIX_ONLY("moving a directory below which a process stands");
    test::GameDir dir;
    fs::create_directories(dir / "home/a");
    changeDirectory("home");
    {
        DirectoryGuard guard;
        changeDirectory("a");
        // The path of home now leads nowhere; the directory itself is still there.
        fs::rename(dir / "home", dir / "renamed");
    }
    EXPECT_EQ(fs::current_path(), dir / "renamed");
}

TEST(DirectoryGuard, FindsHomeThroughItsHandleWhenItWasRenamedWhileAway) {
    if (test::runningUnderWine())
        GTEST_SKIP() << "Wine names a directory handle by the path it was opened with";
    test::GameDir dir;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "away");
    changeDirectory("home");
    {
        DirectoryGuard guard;
        // The process waits beside home, not below it, while home is renamed. The guard's own
        // handle must not block that rename where this test runs on Windows.
        changeDirectory("..\\away");
        fs::rename(dir / "home", dir / "renamed");
    }
    EXPECT_EQ(fs::current_path(), dir / "renamed");
    // The new name must be reported, so the answer cannot be a path remembered from before the
    // rename.
    EXPECT_EQ(currentDirectory(), (dir / "renamed").string());
}

TEST(DirectoryGuard, AFailedWayHomeThroughTheHandleFallsBackToThePath) {
    test::GameDir dir;
#ifdef _WIN32
    // The handle's path query, or the directory change to that path.
    const faults::Call kinds[] = {faults::Call::ChangeDirectory, faults::Call::ReadLink};
#else
    // The handle's directory change, or the check that the directory still exists.
    const faults::Call kinds[] = {faults::Call::ChangeDirectory, faults::Call::Status};
#endif
    for (const faults::Call kind : kinds) {
        SCOPED_TRACE("failing call kind " + std::to_string(static_cast<int>(kind)));
        {
            DirectoryGuard guard;
            changeDirectory("kraze\\bots");
            // Armed only after the change into kraze\bots, so that the first matching call is one
            // the guard makes on its way home. The single failure spoils the way through the
            // handle and leaves the path to succeed.
            faults::arm(1, test::failure::ioFailure, kind);
        }
        EXPECT_TRUE(faults::fired());
        faults::disarm();
        EXPECT_EQ(fs::current_path(), dir.path());
    }
    // Both ways failing is reported.
    bool reported = false;
    try {
        DirectoryGuard guard;
        changeDirectory("kraze\\bots");
        // The last argument makes two directory changes in a row fail, first the one through the
        // handle and then the one by path. The error then leaves the guard's destructor at the end
        // of the try block, so that destructor must be allowed to throw.
        faults::arm(1, test::failure::accessDenied, faults::Call::ChangeDirectory, 2);
    } catch (const IoError& error) {
        reported = true;
        EXPECT_EQ(error.code(), 5);
    }
    faults::disarm();
    EXPECT_TRUE(reported);
}

TEST(DirectoryGuard, BothWaysFailingGiveWayToTheHandlersOwnError) {
    test::GameDir dir;
    try {
        DirectoryGuard guard;
        changeDirectory("kraze\\bots");
        faults::arm(1, test::failure::accessDenied, faults::Call::ChangeDirectory, 2);
        // The guard now fails while this exception is unwinding. A second exception leaving its
        // destructor would call std::terminate, so it has to keep its own failure to itself.
        throw std::runtime_error("the handler's own error");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the handler's own error");
    }
    EXPECT_TRUE(faults::fired());
    faults::disarm();
    // Still being in kraze/bots shows that both ways home did fail and that the error was dropped,
    // not avoided.
    EXPECT_EQ(fs::current_path(), dir / "kraze/bots");
}

TEST(DirectoryGuard, FailedReturnIsReportedOnlyWhenNothingElseIsInFlight) {
    QUORVEL_POSIX_ONLY("removing the directory a process stands in");
    test::GameDir dir;
    fs::create_directories(dir / "gone/inner");
    changeDirectory("gone");
    bool reported = false;
    try {
        DirectoryGuard guard;
        changeDirectory("inner");
        // This removes both home and the directory the process stands in, so neither the handle
        // nor the saved path leads back.
        fs::remove_all(dir / "gone");
    } catch (const IoError& error) {
        reported = true;
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_TRUE(reported);
    // The process still stands in a removed directory, from which relative names cannot be
    // resolved, so the second half starts again from a full path.
    changeDirectory(dir.path().string());

    fs::create_directories(dir / "gone/inner");
    changeDirectory("gone");
    try {
        DirectoryGuard guard;
        changeDirectory("inner");
        fs::remove_all(dir / "gone");
        // The same failed return as above, but with an exception already in flight when the guard
        // is destroyed.
        throw std::runtime_error("the handler's own error");
    } catch (const std::runtime_error& error) {
        // The handler's error is the one shown; the guard's failure must not replace it or end
        // the program.
        EXPECT_STREQ(error.what(), "the handler's own error");
    }
}

}  // namespace
}  // namespace quorvel
