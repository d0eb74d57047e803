// Windows names on a POSIX file system: a path that does not exist as written finds the entries
// that differ from it in case only, component by component, as Wine finds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/name_case.h"
#include "platform/paths.h"
#include "platform/text_files.h"
#include "support/game_dir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A game directory without the lower-case bot folders a test game starts with.
void dropLowerCaseFolders(const test::GameDir& dir) {
    fs::remove_all(dir / "kraze");
    fs::remove_all(dir / "cnbot");
}

TEST(NameCase, FindsEachComponentWithoutRegardToCaseExactNamesFirst) {
    test::GameDir dir;
    dropLowerCaseFolders(dir);
    dir.write("KINGPIN.EXE", "MZ");
    dir.write("MAIN/MAPS/KPDM1.BSP", "IBSP");
    dir.write("Kraze/BOTS/kpdm1.cfg", "bot");
    // Two folders that differ in case only: the exact one wins, else the first in byte order.
    dir.write("both/maps/lower.bsp", "IBSP");
    dir.write("both/MAPS/upper.bsp", "IBSP");
    dir.write(
        "\xC3\x89T\xC3\x89/Stra\xC3\x9F"
        "e.cfg",
        "latin");                             // "ÉTÉ/Straße.cfg"
    dir.write("\xD0\x96/A.CFG", "cyrillic");  // "Ж/A.CFG"
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"kingpin.exe", "KINGPIN.EXE"},
        {"KINGPIN.EXE", "KINGPIN.EXE"},
        {"main/maps/kpdm1.bsp", "MAIN/MAPS/KPDM1.BSP"},
        {"Main/Maps", "MAIN/MAPS"},
        {"main/maps/", "MAIN/MAPS/"},
        {"kraze/bots/KPDM1.CFG", "Kraze/BOTS/kpdm1.cfg"},
        {"./kraze/../MAIN/maps", "./Kraze/../MAIN/MAPS"},
        {"both/maps/lower.bsp", "both/maps/lower.bsp"},
        {"both/MAPS/upper.bsp", "both/MAPS/upper.bsp"},
        {"BOTH/Maps/upper.bsp", "both/MAPS/upper.bsp"},
        {"\xC3\xA9t\xC3\xA9/STRA\xC3\x9F"
         "E.CFG",
         "\xC3\x89T\xC3\x89/Stra\xC3\x9F"
         "e.cfg"},
        {"\xD0\x96/a.cfg", "\xD0\x96/A.CFG"},
        // A name to be created keeps the case it was given, in the folder that exists.
        {"main/maps/new.bsp", "MAIN/MAPS/new.bsp"},
        {"main/missing/deeper/x.bsp", "MAIN/missing/deeper/x.bsp"},
        {"nothing/here", "nothing/here"},
        // A file is no folder: nothing below it is looked for.
        {"kingpin.exe/x", "kingpin.exe/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withNameCaseOnDisk(c.asked), c.found) << c.asked;
        // By its full path too.
        if (*c.asked != '\0') {
            EXPECT_EQ(withNameCaseOnDisk((dir.path() / c.asked).string()),
                      (dir.path() / c.found).string())
                << c.asked;
        }
    }
}

TEST(NameCase, TheProgramsWindowsPathsReachTheFilesThatDifferInCase) {
    test::GameDir dir;
    dropLowerCaseFolders(dir);
    dir.write("KRAZE/BOTS/KPDM1.CFG", "old");
    dir.write("MAIN/\xC3\x89T\xC3\x89.CFG", "latin");  // "MAIN/ÉTÉ.CFG"
    EXPECT_EQ(nativePath("kraze\\bots\\kpdm1.cfg"), "KRAZE/BOTS/KPDM1.CFG");
    EXPECT_EQ(nativePath(dir.kingpinDir() + "main\\\xE9t\xE9.cfg"),
              (dir / "MAIN/\xC3\x89T\xC3\x89.CFG").string());
    EXPECT_TRUE(fileExists("kraze\\bots\\kpdm1.cfg"));
    EXPECT_EQ(readWholeFile("kraze\\bots\\kpdm1.cfg"), "old");
    replaceWholeFile("kraze\\bots\\kpdm1.cfg", "new");
    EXPECT_EQ(dir.read("KRAZE/BOTS/KPDM1.CFG"), "new");
    EXPECT_FALSE(fs::exists(dir / "kraze"));
}

}  // namespace
}  // namespace quorvel
