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

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(CurrentDirectory, IsTheFullPathWithoutTrailingSeparator) {
    test::GameDir dir;
    EXPECT_EQ(currentDirectory(), dir.path().string());
    changeDirectory("/");
    EXPECT_EQ(currentDirectory(), "/");
}

TEST(ChangeDirectory, RelativeWindowsStylePathsAndBack) {
    test::GameDir dir;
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
    const Case cases[] = {
        {"missing", 2, "File not found"},
        {"nodir\\bots", 3, "Invalid filename"},
        {"plain.txt", 3, "Invalid filename"},  // a file where a directory should be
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
    test::GameDir dir;
    fs::create_directories(dir / "home/a");
    changeDirectory("home");
    {
        DirectoryGuard guard;
        changeDirectory("a");
        // Moving the directory we stand in: ".." would now lead elsewhere, the full path not.
        fs::rename(dir / "home/a", dir / "moved");
    }
    EXPECT_EQ(fs::current_path(), dir / "home");
}

TEST(DirectoryGuard, FindsHomeThroughItsHandleWhenItWasRenamed) {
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

TEST(DirectoryGuard, AFailedWayHomeThroughTheHandleFallsBackToThePath) {
    test::GameDir dir;
    // The handle's directory change, or the check that the directory still exists.
    for (const faults::Call kind : {faults::Call::ChangeDirectory, faults::Call::Status}) {
        SCOPED_TRACE("failing call kind " + std::to_string(static_cast<int>(kind)));
        {
            DirectoryGuard guard;
            changeDirectory("kraze\\bots");
            faults::arm(1, EIO, kind);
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
        faults::arm(1, EACCES, faults::Call::ChangeDirectory, 2);
    } catch (const IoError& error) {
        reported = true;
        EXPECT_EQ(error.code(), 5);
    }
    faults::disarm();
    EXPECT_TRUE(reported);
}

TEST(DirectoryGuard, FailedReturnIsReportedOnlyWhenNothingElseIsInFlight) {
    test::GameDir dir;
    fs::create_directories(dir / "gone/inner");
    changeDirectory("gone");
    bool reported = false;
    try {
        DirectoryGuard guard;
        changeDirectory("inner");
        fs::remove_all(dir / "gone");
    } catch (const IoError& error) {
        reported = true;
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_TRUE(reported);
    changeDirectory(dir.path().string());

    fs::create_directories(dir / "gone/inner");
    changeDirectory("gone");
    try {
        DirectoryGuard guard;
        changeDirectory("inner");
        fs::remove_all(dir / "gone");
        throw std::runtime_error("the handler's own error");
    } catch (const std::runtime_error& error) {
        // The handler's error is the one shown; the guard's failure must not replace it or end
        // the program.
        EXPECT_STREQ(error.what(), "the handler's own error");
    }
}

}  // namespace
}  // namespace quorvel
