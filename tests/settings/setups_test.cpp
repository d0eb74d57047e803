// Named setups on a real temporary game directory: which names are refused and why, what the
// Setups list shows of the folder, how a name finds its file, and removal.

#include "settings/setups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "support/game_dir.h"
#include "support/posix_only.h"

namespace quorvel {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(SetupNames, RefusedNamesSayWhy) {
    struct Row {
        std::string name;
        std::string refusal;  // "" when accepted
    };
    // Shared tail of the refusals for the nine printable characters a name cannot hold. The
    // message puts the offending character before it and names just one: "<b>" holds both < and >,
    // yet the expected text mentions only <.
    const std::string forbidden = " (none of / \\ : * ? \" < > | can be used).";
    // The rows sit on the edges of the rules: 40 characters pass and 41 fail, and "..." passes
    // because the dot rule compares the whole name with "." and "..". Byte 0x81 has no character
    // in Windows-1252 and counts as a control character, while 0xF6 is a letter. The nul row gives
    // its length, 5, because a plain literal would end at the zero byte and test only "nul".
    const Row rows[] = {
        {"1v1 kpdm1", ""},
        {"Bagman with six bots", ""},
        {std::string(40, 'x'), ""},
        {" blanks at both ends ", ""},
        {"name.", ""},
        {"...", ""},
        {"B\xF6tz", ""},  // Windows-1252 o-umlaut
        {"", "A setup name needs at least one character."},
        {std::string(41, 'x'), "A setup name has at most 40 characters; this one has 41."},
        {".", "A setup name cannot be \".\" or \"..\"."},
        {"..", "A setup name cannot be \".\" or \"..\"."},
        {"a/b", "A setup name cannot hold /" + forbidden},
        {"a\\b", "A setup name cannot hold \\" + forbidden},
        {"LAN: 4", "A setup name cannot hold :" + forbidden},
        {"a*", "A setup name cannot hold *" + forbidden},
        {"what?", "A setup name cannot hold ?" + forbidden},
        {"say \"hi\"", "A setup name cannot hold \"" + forbidden},
        {"<b>", "A setup name cannot hold <" + forbidden},
        {"a>b", "A setup name cannot hold >" + forbidden},
        {"a|b", "A setup name cannot hold |" + forbidden},
        {"tab\there", "A setup name cannot hold a control character."},
        {"line\nbreak", "A setup name cannot hold a control character."},
        {std::string("nul\0x", 5), "A setup name cannot hold a control character."},
        {"del\x7F", "A setup name cannot hold a control character."},
        {"c1\x81", "A setup name cannot hold a control character."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(setupNameRefusal(row.name), row.refusal) << "name: " << row.name;
}

TEST(SetupNames, TypedTextBecomesTheProgramsTextOrIsRefused) {
    // Typed text arrives as UTF-8 and leaves as Windows-1252, so the two bytes C3 B6 become the
    // single byte F6.
    const TypedSetupName umlaut = readTypedSetupName("B\xC3\xB6tz");  // UTF-8 o-umlaut
    EXPECT_EQ(umlaut.name, "B\xF6tz");
    EXPECT_EQ(umlaut.refusal, "");
    const TypedSetupName cyrillic = readTypedSetupName("\xD0\x96");  // Zhe
    EXPECT_EQ(cyrillic.name, "");
    EXPECT_EQ(cyrillic.refusal,
              "A setup name can hold only the letters and signs of Western European text "
              "(Windows-1252).");
    // Text that converts without trouble must still pass the name rules, and a refusal comes with
    // an empty name.
    const TypedSetupName slash = readTypedSetupName("a/b");
    EXPECT_EQ(slash.name, "");
    EXPECT_NE(slash.refusal, "");
    // Forty letters of two bytes each in UTF-8 are forty characters.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "\xC3\xA4";
    // The limit applies to the converted text: these 80 bytes shrink to 40, so a count taken
    // before conversion would refuse them.
    EXPECT_EQ(readTypedSetupName(forty).refusal, "");
    EXPECT_NE(readTypedSetupName(forty + "a").refusal, "");
}

TEST(SetupList, ShowsTheSetupNamesOfTheFolderSortedWithoutRegardToCase) {
    test::GameDir dir;
    // listSetups takes no path, so the GameDir must exist before the call. A missing folder gives
    // an empty list, not an error.
    EXPECT_EQ(listSetups(), Names{}) << "no folder: no setups";
    fs::create_directory(dir / "setups");
    EXPECT_EQ(listSetups(), Names{});
    // The extension matches in either case, so zeta.QVL counts. Left out are "qvl", which has no
    // dot, ".qvl", which leaves no name, and x.qvl.bak, which ends in something else.
    for (const char* file : {"lan teamplay.qvl", "Bagman with six bots.qvl", "1v1 kpdm1.qvl",
                             "zeta.QVL", "Alpha.qvl", "notes.txt", "qvl", ".qvl", "x.qvl.bak"})
        dir.write(std::string("setups/") + file, "");
    // A directory is not a setup, even when its name ends in .qvl.
    fs::create_directory(dir / "setups/folder.qvl");
    EXPECT_EQ(listSetups(),
              (Names{"1v1 kpdm1", "Alpha", "Bagman with six bots", "lan teamplay", "zeta"}));
}

TEST(SetupList, NamesOnDiskAreUtf8AndShownAsTheFilesAre) {
    // The colon in a:b.qvl below is legal in a POSIX file name but not in a Windows one.
    QUORVEL_POSIX_ONLY("file names in UTF-8");
    test::GameDir dir;
    dir.write("setups/B\xC3\xB6tz im Keller.qvl", "");  // UTF-8 on disk
    dir.write("setups/\xD0\x96.qvl", "");               // no Windows-1252 form: left out
    dir.write("setups/a:b.qvl", "");                    // no setup name: left out
    EXPECT_EQ(listSetups(), Names{"B\xF6tz im Keller"});
    // The search text is Windows-1252, and the result carries the file's own spelling, not the
    // caller's.
    EXPECT_EQ(findSetup("b\xF6tz IM keller"), "B\xF6tz im Keller");
}

TEST(SetupList, ANameFindsItsSetupWithoutRegardToCase) {
    test::GameDir dir;
    dir.write("setups/LAN Teamplay.qvl", "");
    EXPECT_EQ(findSetup("LAN Teamplay"), "LAN Teamplay");
    EXPECT_EQ(findSetup("lan teamplay"), "LAN Teamplay");
    // The whole name must match; a leading part is not enough. The two names below break the
    // naming rules and give the same empty result, with no exception.
    EXPECT_EQ(findSetup("lan"), std::nullopt);
    EXPECT_EQ(findSetup("a/b"), std::nullopt);
    EXPECT_EQ(findSetup(""), std::nullopt);
}

TEST(SetupFiles, DeleteRemovesOnlyThatSetupAndAMissingOneIsAnError) {
    test::GameDir dir;
    prepareSetupsFolder();
    prepareSetupsFolder();  // a second time finds it there
    EXPECT_TRUE(fs::is_directory(dir / "setups"));
    dir.write("setups/one.qvl", "[A]\r\n");
    dir.write("setups/two.qvl", "[B]\r\n");
    deleteSetupFile("one");
    EXPECT_EQ(listSetups(), Names{"two"});
    EXPECT_EQ(dir.read("setups/two.qvl"), "[B]\r\n");
    // The try block lets the test check both code and text. Without ADD_FAILURE, a second delete
    // that threw nothing would pass unnoticed.
    try {
        deleteSetupFile("one");
        ADD_FAILURE() << "a missing setup was removed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_STREQ(error.what(), "File not found");
    }
}

TEST(SetupFiles, ASetupsFileInTheWayIsLeftAlone) {
    test::GameDir dir;
    dir.write("setups", "not a folder");
    // A normal return does not prove that the folder exists: here the plain file keeps its place
    // and content, and the listing below is empty, as for a missing folder.
    EXPECT_NO_THROW(prepareSetupsFolder());
    EXPECT_EQ(dir.read("setups"), "not a folder");
    EXPECT_EQ(listSetups(), Names{});
}

}  // namespace
}  // namespace quorvel
