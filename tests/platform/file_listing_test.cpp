// Listing the files of a folder: regular files and links to them, nothing else, and nothing at
// all where there is no folder to read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_listing.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Builds small folder trees and compares what `listFileNames` returns with the exact names
// expected, then checks how `joinPath` puts a folder and a name together. The order of a listing
// is not relied on: longer results are sorted by byte value first, which puts "Team RC.BSP" before
// "kpdm1.bsp". Folders that can't be listed are expected to give an empty list, not an exception.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileListing, RegularFilesAndLinksToThem) {
    QUORVEL_POSIX_ONLY("symbolic links");
    test::GameDir dir;
    dir.write("main/maps/kpdm1.bsp", "IBSP");
    dir.write("main/maps/Team RC.BSP", "IBSP");
    // A file one level down must stay out of the result, as the listing does not descend.
    dir.write("main/maps/sub/deep.bsp", "IBSP");
    dir.write("elsewhere/linked.bsp", "IBSP");
    fs::create_symlink(dir / "elsewhere/linked.bsp", dir / "main/maps/linked.bsp");
    // The target is never created, so this link leads to no regular file; the next one leads to a
    // folder. Both must be left out.
    fs::create_symlink(dir / "elsewhere/gone.bsp", dir / "main/maps/dangling.bsp");
    fs::create_symlink(dir / "elsewhere", dir / "main/maps/folder-link");
    EXPECT_EQ(sorted(listFileNames((dir / "main/maps").string())),
              (std::vector<std::string>{"Team RC.BSP", "kpdm1.bsp", "linked.bsp"}));
    // Paths come Windows-style from the program's settings.
    EXPECT_EQ(sorted(listFileNames(dir.path().string() + "\\main\\maps")),
              (std::vector<std::string>{"Team RC.BSP", "kpdm1.bsp", "linked.bsp"}));
}

#ifndef _WIN32
// The file system names files in UTF-8, the program in Windows-1252.
TEST(FileListing, NamesComeInTheProgramsOwnBytes) {
    test::GameDir dir;
    // The literals are split because a `\x` escape takes every hex digit that follows: the "e"
    // would otherwise become part of the character code.
    dir.write(
        "main/maps/stra\xC3\x9F"
        "e.bsp",
        "IBSP");
    dir.write("main/maps/\xD0\xBC\xD0\xB8\xD1\x80.bsp", "IBSP");
    dir.write("b\xC3\xB6tz/maps/kpdm9.bsp", "IBSP");
    EXPECT_EQ(listFileNames((dir / "main/maps").string()), (std::vector<std::string>{"stra\xDF"
                                                                                     "e.bsp"}))
        << "a Cyrillic name has no Windows-1252 form";
    // The folder is stored with the two UTF-8 bytes C3 B6 but asked for with the single byte F6,
    // so the argument is converted as well as the results.
    EXPECT_EQ(listFileNames(dir.path().string() + "\\b\xF6tz\\maps"),
              (std::vector<std::string>{"kpdm9.bsp"}));
}
#endif

TEST(FileListing, NoFolderGivesNothing) {
    test::GameDir dir;
    dir.write("main/file.txt", "x");
    // Three ways to have no folder: a path that doesn't exist, a path to a file, and an empty
    // path.
    EXPECT_TRUE(listFileNames((dir / "main/maps").string()).empty());
    EXPECT_TRUE(listFileNames((dir / "main/file.txt").string()).empty());
    EXPECT_TRUE(listFileNames("").empty());
}

TEST(FileListing, UnreadableFolderGivesNothing) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    test::GameDir dir;
    dir.write("main/maps/kpdm1.bsp", "IBSP");
    // Write and search without read: the owner may enter the folder but not list it.
    fs::permissions(dir / "main/maps", fs::perms::owner_write | fs::perms::owner_exec);
    test::shareWithSandbox(dir);
    // As root every folder is readable: look as an ordinary user.
    const test::SandboxResult result =
        test::runInSandbox(test::SandboxOptions().unprivileged(), [&](test::SandboxChannel& out) {
            out.send(std::to_string(listFileNames((dir / "main/maps").string()).size()));
            // This folder holds only the subfolder `maps`, so its count is 0 even where it can be
            // read.
            out.send(std::to_string(listFileNames((dir / "main").string()).size()));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, (std::vector<std::string>{"0", "0"}));
}

TEST(FileListing, JoinsProgramPathsWithOneSeparator) {
    // A separator already there is kept, and a backslash is added only where the folder has none.
    // An empty folder adds nothing, and a name that starts at the root replaces the folder
    // altogether.
    EXPECT_EQ(joinPath("/games/Kingpin/", "main"), "/games/Kingpin/main");
    EXPECT_EQ(joinPath("/games/Kingpin", "main"), "/games/Kingpin\\main");
    EXPECT_EQ(joinPath("C:\\Games\\Kingpin\\", "kraze\\maps"), "C:\\Games\\Kingpin\\kraze\\maps");
    EXPECT_EQ(joinPath("", "main"), "main");
    EXPECT_EQ(joinPath("/games/Kingpin/", "/opt/bots"), "/opt/bots");
#ifdef _WIN32
    // A name from the root of a drive, or on another drive, stands on its own.
    EXPECT_EQ(joinPath("C:\\Games\\Kingpin\\", "\\bots"), "\\bots");
    EXPECT_EQ(joinPath("C:\\Games\\Kingpin\\", "D:\\bots"), "D:\\bots");
    EXPECT_EQ(joinPath("C:\\Games\\Kingpin\\", "\\\\server\\share\\bots"),
              "\\\\server\\share\\bots");
#else
    // A drive letter has no meaning on POSIX, so the name is joined like a relative one.
    EXPECT_EQ(joinPath("/games/Kingpin/", "D:\\bots"), "/games/Kingpin/D:\\bots");
#endif
}

}  // namespace
}  // namespace quorvel
