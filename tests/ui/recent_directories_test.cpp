// The list of game directories last chosen: where it lives, its text, and its file on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "ui/recent_directories.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Checks the list of last chosen game directories from three sides: the path of its file, worked
// out from two strings, the pure text and list functions, and real loads and saves in a temporary
// directory. The pure functions are checked with tables of input and expected result. On disk the
// list goes round through loadRecentDirectories, withChosenDirectory and saveRecentDirectories,
// with the file carrying it from one round to the next. Failures arrive as AppError, while loading
// from an absent file or an empty path gives an empty list.
TEST(RecentDirectoriesFile, FollowsTheBaseDirectoryRules) {
    QUORVEL_POSIX_ONLY("absolute paths without a drive");
    struct Row {
        const char* xdgConfigHome;
        const char* home;
        std::string file;
    };
    // A value that is null, empty or relative counts as not given. xdgConfigHome then yields to
    // home plus .config, and without a usable home the result is an empty string: no place for the
    // file.
    const Row rows[] = {
        {"/cfg", "/home/ann", "/cfg/quorvel/recent"},
        {"/cfg/", nullptr, "/cfg/quorvel/recent"},
        {nullptr, "/home/ann", "/home/ann/.config/quorvel/recent"},
        {"", "/home/ann", "/home/ann/.config/quorvel/recent"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/quorvel/recent"},
        {"relative/cfg", "relative/home", ""},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        // A std::string cannot be built from a null pointer, so an unset value is spelled out for
        // the failure message.
        const std::string shown = std::string(row.xdgConfigHome ? row.xdgConfigHome : "(unset)") +
                                  " " + (row.home ? row.home : "(unset)");
        EXPECT_EQ(fs::path(recentDirectoriesFile(row.xdgConfigHome, row.home)).lexically_normal(),
                  fs::path(row.file).lexically_normal())
            << shown;
    }
}

TEST(RecentDirectories, TextToList) {
    struct Row {
        std::string text;
        Strings directories;
    };
    // Blank lines and the CR of a CRLF are dropped, and the last line needs no line end.
    // Duplicates are found with a trailing slash ignored, so "/a", "/b", "/a", "/a/" gives two
    // entries. The limit of five counts what is left after that: "/1" twice and then "/2" to "/6"
    // still reaches "/5".
    const Row rows[] = {
        {"", {}},
        {"/a\n", {"/a"}},
        {"/a", {"/a"}},
        {"/a\r\n/b\r\n", {"/a", "/b"}},
        {"\n\n/a\n\n/b\n", {"/a", "/b"}},
        {"/a\n/b\n/a\n/a/\n", {"/a", "/b"}},
        {"/games/Kingpin Über\n", {"/games/Kingpin Über"}},
        {"/1\n/2\n/3\n/4\n/5\n/6\n/7\n", {"/1", "/2", "/3", "/4", "/5"}},
        {"/1\n/1\n/2\n/3\n/4\n/5\n/6\n", {"/1", "/2", "/3", "/4", "/5"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(parseRecentDirectories(row.text), row.directories) << row.text;
}

TEST(RecentDirectories, TheChosenGoesFirstAndTheOldestOut) {
    struct Row {
        Strings recent;
        std::string chosen;
        Strings after;
    };
    // The chosen directory goes to the front, its old entry disappears and the others keep their
    // order. Choosing "/b/" from "/a", "/b" gives "/b", "/a", without the slash. A sixth directory
    // pushes out the last one, but choosing "/4" out of five loses nothing, since the list does
    // not grow.
    const Row rows[] = {
        {{}, "/a", {"/a"}},
        {{"/a"}, "/b", {"/b", "/a"}},
        {{"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
        {{"/a", "/b"}, "/a", {"/a", "/b"}},
        {{"/a", "/b"}, "/b/", {"/b", "/a"}},
        {{"/1", "/2", "/3", "/4", "/5"}, "/6", {"/6", "/1", "/2", "/3", "/4"}},
        {{"/1", "/2", "/3", "/4", "/5"}, "/4", {"/4", "/1", "/2", "/3", "/5"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(withChosenDirectory(row.recent, row.chosen), row.after)
            << ::testing::PrintToString(row.recent) << " + " << row.chosen;
    }
}

// A name beyond ASCII, in the system's own bytes: UTF-8 on POSIX. On Windows the narrow path
// functions of the C++ library and the file system disagree about such bytes; ASCII there.
#ifdef _WIN32
constexpr const char* kFourth = "Kingpin four";
#else
constexpr const char* kFourth = "Kingpin Über";
#endif

TEST(RecentDirectories, SavedWholeAndReadBackWithoutTheGoneOnes) {
    test::GameDir dir;
    for (const char* name : {"one", "two", "three", kFourth})
        fs::create_directory(dir / name);
    const std::string file = (dir / "config" / "quorvel" / "recent").string();
    EXPECT_EQ(loadRecentDirectories(file), Strings());
    EXPECT_FALSE(fs::exists(dir / "config"));  // reading makes nothing

    Strings recent;
    for (const char* name : {"one", "two", "three", kFourth}) {
        // The list is loaded afresh each round, so an entry lost by one save would be missing at
        // the end. The directories have to exist beforehand, because loading leaves out those that
        // are gone.
        recent = withChosenDirectory(loadRecentDirectories(file), (dir / name).string());
        // The first save must also create config/quorvel, as neither folder exists yet.
        saveRecentDirectories(file, recent);
    }
    const auto at = [&](const char* name) { return (dir / name).string(); };
    EXPECT_EQ(dir.read("config/quorvel/recent"),
              at(kFourth) + "\n" + at("three") + "\n" + at("two") + "\n" + at("one") + "\n");
    EXPECT_EQ(loadRecentDirectories(file),
              Strings({at(kFourth), at("three"), at("two"), at("one")}));

    // Only the directories change from here on. The file still lists all four, and the load leaves
    // out the two that are no longer folders.
    fs::remove(dir / "two");
    dir.write("three-as-file", "");
    fs::remove(dir / "three");
    fs::rename(dir / "three-as-file", dir / "three");  // a file where the folder was is gone too
    EXPECT_EQ(loadRecentDirectories(file), Strings({at(kFourth), at("one")}));
    EXPECT_EQ(loadRecentDirectories(""), Strings());
}

TEST(RecentDirectories, ANameWithALineEndIsLeftOutOfTheFile) {
    test::GameDir dir;
    const std::string file = (dir / "recent").string();
    // The file holds one path per line, so a name with LF or CR in it could not be read back as
    // itself. The save skips such names without an error and keeps their neighbours.
    saveRecentDirectories(file, {"/games/a", "/games/two\nlines", "/games/cr\rhere", "/games/b"});
    EXPECT_EQ(dir.read("recent"), "/games/a\n/games/b\n");
}

TEST(RecentDirectories, FailuresAreReported) {
    test::GameDir dir;
    // Nowhere to keep it.
    EXPECT_THROW(saveRecentDirectories("", {"/a"}), AppError);
    // The folder cannot be made: a file stands where it would go.
    dir.write("config", "");
    const std::string blocked = (dir / "config" / "quorvel" / "recent").string();
    try {
        saveRecentDirectories(blocked, {"/a"});
        // Reached only when nothing was thrown; without it a silent save would pass the test.
        ADD_FAILURE() << "saved below a file";
    } catch (const AppError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("cannot create the folder "))
            << error.what();
    }
    // The file is a folder: it can be neither read nor replaced.
    fs::create_directories(dir / "odd" / "recent");
    const std::string folder = (dir / "odd" / "recent").string();
    EXPECT_THROW(loadRecentDirectories(folder), AppError);
    EXPECT_THROW(saveRecentDirectories(folder, {"/a"}), AppError);
}

TEST(RecentDirectories, AReadOnlyFileIsNotReplaced) {
    QUORVEL_POSIX_ONLY("permission bits");
    test::GameDir dir;
    dir.write("recent", "/old\n");
    // On POSIX a rename over this file would still succeed, since that takes rights on the folder
    // and not on the file. The save therefore has to refuse because of the file's own permissions.
    fs::permissions(dir / "recent", fs::perms::owner_read);
    const std::string file = (dir / "recent").string();
    try {
        saveRecentDirectories(file, {"/new"});
        ADD_FAILURE() << "replaced a read-only file";
    } catch (const AppError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + file);
    }
    EXPECT_EQ(dir.read("recent"), "/old\n");
}

}  // namespace
}  // namespace quorvel
