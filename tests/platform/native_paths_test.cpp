// Paths with characters beyond ASCII on real directories: the program's Windows-1252 names reach
// the file system as UTF-8, and the directories the system names come back readable.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/current_dir.h"
#include "platform/fault_injection.h"
#include "platform/paths.h"
#include "platform/text_files.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::errorTextOf;

// "Кингпин" in UTF-8: no character of it has a Windows-1252 form.
const std::string kCyrillic = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xB3\xD0\xBF\xD0\xB8\xD0\xBD";

TEST(NativePaths, ProgramNamesReachTheFileSystemAsUtf8) {
    QUORVEL_POSIX_ONLY("file names in UTF-8, which only the POSIX build converts to");
    test::GameDir dir;
    fs::create_directories(dir / "b\xC3\xB6tz/bots");
    replaceWholeFile("b\xF6tz\\bots\\m\xFCller \x80.cfg", "set x 1\r\n");
    EXPECT_EQ(dir.read("b\xC3\xB6tz/bots/m\xC3\xBCller \xE2\x82\xAC.cfg"), "set x 1\r\n");
    EXPECT_TRUE(fileExists("b\xF6tz\\bots\\m\xFCller \x80.cfg"));
    EXPECT_EQ(readWholeFile("b\xF6tz\\bots\\m\xFCller \x80.cfg"), "set x 1\r\n");
    createEmptyFile("b\xF6tz\\bots\\\xE9t\xE9.cfg");
    EXPECT_TRUE(dir.exists("b\xC3\xB6tz/bots/\xC3\xA9t\xC3\xA9.cfg"));
    // The Latin-1 bytes themselves are not the directory.
    EXPECT_EQ(errorTextOf([] { changeDirectory("b\xC3\xB6tz"); }), "File not found");
    changeDirectory("b\xF6tz\\bots");
    EXPECT_EQ(currentDirectory(), dir.path().string() + "/b\xF6tz/bots");
    changeDirectory("..\\..");
    EXPECT_EQ(currentDirectory(), dir.path().string());
}

TEST(NativePaths, CurrentDirectoryComesBackAsTheProgramsText) {
    QUORVEL_POSIX_ONLY("file names in UTF-8, which only the POSIX build converts to");
    test::GameDir dir;
    fs::create_directories(dir / "home/j\xC3\xBCrgen/Kingpin");
    fs::current_path(dir / "home/j\xC3\xBCrgen/Kingpin");
    const std::string text = currentDirectory();
    EXPECT_EQ(text, dir.path().string() + "/home/j\xFCrgen/Kingpin");
    EXPECT_EQ(nativePath(text), (dir / "home/j\xC3\xBCrgen/Kingpin").string());
    changeDirectory("..");
    changeDirectory(text);
    EXPECT_EQ(fs::current_path(), dir / "home/j\xC3\xBCrgen/Kingpin");
}

// A directory name with no Windows-1252 form shows as readably as the text allows, and the
// text still leads to the directory itself, and to everything below it.
TEST(NativePaths, DirectoryWithoutWindowsFormKeepsItsRealBytes) {
    QUORVEL_POSIX_ONLY("file names in UTF-8, which only the POSIX build converts to");
    test::GameDir dir;
    const fs::path real = dir / kCyrillic;
    fs::create_directories(real / "kraze/bots");
    fs::current_path(real);
    const std::string text = currentDirectory();
    EXPECT_EQ(text, dir.path().string() + "/???????");
    EXPECT_EQ(nativePath(text), real.string());
    EXPECT_EQ(nativePath(text + "\\kraze\\bots\\m\xFCller.cfg"),
              (real / "kraze/bots/m\xC3\xBCller.cfg").string());
    // A path that only starts with the same characters is another one.
    EXPECT_EQ(nativePath(text + "x"), dir.path().string() + "/???????x");

    replaceWholeFile(text + "\\kraze\\bots\\a.cfg", "a");
    EXPECT_EQ(dir.read(kCyrillic + "/kraze/bots/a.cfg"), "a");
    EXPECT_TRUE(fileExists(text + "/kraze/bots/a.cfg"));
    changeDirectory(dir.path().string());
    changeDirectory(text + "\\kraze");
    EXPECT_EQ(fs::current_path(), real / "kraze");
    EXPECT_EQ(currentDirectory(), text + "/kraze");
    changeDirectory(text);
    EXPECT_EQ(fs::current_path(), real);
}

// The way home of a directory change, by its path when the directory's handle fails.
TEST(NativePaths, GuardReturnsByPathToADirectoryWithoutWindowsForm) {
    QUORVEL_POSIX_ONLY("file names in UTF-8, which only the POSIX build converts to");
    test::GameDir dir;
    const fs::path real = dir / kCyrillic;
    fs::create_directories(real / "kraze");
    fs::current_path(real);
    {
        const DirectoryGuard guard;
        changeDirectory("kraze");
        faults::arm(1, EIO, faults::Call::ChangeDirectory);  // the way back by the handle
    }
    EXPECT_TRUE(faults::fired());
    faults::disarm();
    EXPECT_EQ(fs::current_path(), real);
}

}  // namespace
}  // namespace quorvel
