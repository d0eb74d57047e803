// The map box offers the installed maps after its own nine items: loose ".bsp" files and pack
// entries of main and of the bot directory, read when the list is first wanted and following
// the bot switch. A real main window on a temporary game directory with real files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/form_harness.h"
#include "support/game_dir.h"
#include "support/pak_builder.h"
#include "support/posix_only.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;
using test::makePak;
using test::makePakOfNames;

const Strings kNine = {" ",     "kpdm1",   "kpdm2",   "kpdm3",  "kpdm4",
                       "kpdm5", "team_pv", "team_rc", "team_sr"};

Strings nineThen(const Strings& found) {
    Strings items = kNine;
    items.insert(items.end(), found.begin(), found.end());
    return items;
}

// A game with maps in every place the box looks, and things it must pass over.
void installMaps(const test::GameDir& dir) {
    dir.write("main/maps/dm_city.bsp", "IBSP");
    dir.write("main/maps/KPDM1.BSP", "IBSP");  // one of the nine, in capitals
    dir.write("main/maps/Alpha.Bsp", "IBSP");
    dir.write("main/maps/notes.txt", "not a map");
    dir.write("main/maps/.bsp", "no name");
    dir.write("main/maps/sub/deep.bsp", "IBSP");  // not directly in maps
    dir.write("main/pak0.pak",
              makePakOfNames({"maps/kpdm2.bsp", "maps/rc_trains.bsp", "maps/sub/deeper.bsp",
                              "pics/colormap.pcx", "sound/maps/x.bsp"}));
    dir.write("main/PAK1.PAK", makePakOfNames({"MAPS/Dm_City.bsp", "maps/zeta.bsp"}));
    dir.write("kraze/maps/kraze_arena.bsp", "IBSP");
    dir.write("kraze/kraze.pak", makePakOfNames({"maps/bagman1.bsp"}));
    dir.write("cnbot/maps/cn_hall.bsp", "IBSP");
    dir.write("cnbot/pak0.pak", makePakOfNames({"maps/cn_yard.bsp", "maps/alpha.bsp"}));
}

struct MapBox : ::testing::Test {
    MapBox() { installMaps(dir); }
    void openList() {
        h.program.app.dispatch([&] { h.form.MapWahl.userDropDown(); });
    }
    test::GameDir dir;
    test::FormHarness h{dir};
    forms::ComboBox& box = h.form.MapWahl;
};

TEST_F(MapBox, OffersTheInstalledMapsAfterItsNineAndFollowsTheBotSwitch) {
    EXPECT_EQ(box.items(), kNine) << "nothing is read at the start";
    openList();
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "bagman1", "dm_city", "kraze_arena", "rc_trains", "zeta"}));
    EXPECT_EQ(box.text(), "kpdm1") << "the text is the box's own";

    h.click(h.form.ColdNightSetup);
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "cn_hall", "cn_yard", "dm_city", "rc_trains", "zeta"}));

    // A bot directory typed in follows as well, letter by letter through folders that are none.
    h.type(h.form.BotPfadSetup, "k");
    EXPECT_EQ(box.items(), nineThen({"Alpha", "dm_city", "rc_trains", "zeta"}));
    h.type(h.form.BotPfadSetup, "kraze");
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "bagman1", "dm_city", "kraze_arena", "rc_trains", "zeta"}));

    h.click(h.form.KrazeSetup);
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "bagman1", "dm_city", "kraze_arena", "rc_trains", "zeta"}));
    EXPECT_TRUE(h.view.errors.empty());
}

TEST_F(MapBox, ABotDirectoryGivenAsAWindowsPathIsFound) {
    dir.write("mods/kraze2/maps/nested_bot_map.bsp", "IBSP");
    openList();
    h.type(h.form.BotPfadSetup, "mods\\kraze2");
    EXPECT_EQ(box.items(), nineThen({"Alpha", "dm_city", "nested_bot_map", "rc_trains", "zeta"}));
}

TEST_F(MapBox, ChoosingAFoundMapGoesIntoTheScript) {
    openList();
    h.choose(box, 9 + 2);
    EXPECT_EQ(box.text(), "dm_city");
    EXPECT_EQ(h.form.settings.Map, "dm_city");
    h.click(h.form.Button1);
    EXPECT_NE(dir.read("kraze/kraze.cfg").find("\r\nmap dm_city\r\n"), std::string::npos);
}

TEST_F(MapBox, ABotSwitchBeforeTheListIsWantedReadsNothing) {
    h.click(h.form.ColdNightSetup);
    h.type(h.form.BotPfadSetup, "kraze");
    EXPECT_EQ(box.items(), kNine);
    openList();
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "bagman1", "dm_city", "kraze_arena", "rc_trains", "zeta"}));
}

TEST_F(MapBox, EachOpeningReadsAgainSoNewMapsAppear) {
    openList();
    dir.write("main/maps/fresh.bsp", "IBSP");
    std::filesystem::remove(dir / "kraze/kraze.pak");
    openList();
    EXPECT_EQ(box.items(),
              nineThen({"Alpha", "dm_city", "fresh", "kraze_arena", "rc_trains", "zeta"}));
}

TEST_F(MapBox, AGameWithoutMapFoldersOffersTheNine) {
    std::filesystem::remove_all(dir / "main");
    std::filesystem::remove_all(dir / "kraze/maps");
    std::filesystem::remove(dir / "kraze/kraze.pak");
    openList();
    EXPECT_EQ(box.items(), kNine);
    EXPECT_TRUE(h.view.errors.empty());
}

// ---- damaged packs: passed over whole, with the good maps of every other file still offered

struct DamageCase {
    const char* what;
    std::string bytes;
};

std::string damaged(std::size_t at, const std::string& bytes) {
    std::string pak = makePakOfNames({"maps/bad_one.bsp", "maps/bad_two.bsp"});
    pak.replace(at, bytes.size(), bytes);
    return pak;
}

class DamagedPakInGame : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPakInGame, OffersTheOtherFilesMapsWithoutAMessage) {
    test::GameDir dir;
    dir.write("main/maps/loose.bsp", "IBSP");
    dir.write("main/pak0.pak", makePakOfNames({"maps/good_main.bsp"}));
    dir.write("main/pak1.pak", GetParam().bytes);
    dir.write("kraze/pak0.pak", makePakOfNames({"maps/good_bot.bsp"}));
    test::FormHarness h{dir};
    h.program.app.dispatch([&] { h.form.MapWahl.userDropDown(); });
    EXPECT_EQ(h.form.MapWahl.items(), nineThen({"good_bot", "good_main", "loose"}));
    EXPECT_TRUE(h.view.errors.empty());
}

// Offsets in the two-entry pack: header 0..11, contents 12..19, directory 20..147 (names at
// 20 and 84, each followed by its offset and size).
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPakInGame,
    ::testing::Values(
        DamageCase{"bad_magic", damaged(0, "KCAP")},
        DamageCase{"directory_offset_past_the_end", damaged(4, test::le32(1u << 20))},
        DamageCase{"directory_larger_than_the_file", damaged(8, test::le32(64 * 1000))},
        DamageCase{"directory_length_not_whole_entries", damaged(8, test::le32(100))},
        DamageCase{"negative_directory_offset", damaged(4, test::le32(0xFFFFFFF0u))},
        DamageCase{"name_without_NUL", damaged(84, std::string(56, 'z'))},
        DamageCase{"file_offset_past_the_end", damaged(84 + 56, test::le32(4000))},
        DamageCase{"file_size_past_the_end", damaged(84 + 60, test::le32(0x7FFFFFFF))},
        DamageCase{"cut_inside_the_directory",
                   makePakOfNames({"maps/bad_one.bsp", "maps/bad_two.bsp"}).substr(0, 100)},
        DamageCase{"header_only", std::string("PACK")}, DamageCase{"empty_file", std::string()}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

TEST(PackLikeFolder, IsPassedOver) {
    test::GameDir dir;
    dir.write("main/odd.pak/maps/inside.bsp", "IBSP");
    dir.write("main/pak0.pak", makePakOfNames({"maps/good_main.bsp"}));
    test::FormHarness h{dir};
    h.program.app.dispatch([&] { h.form.MapWahl.userDropDown(); });
    EXPECT_EQ(h.form.MapWahl.items(), nineThen({"good_main"}));
}

// Things a hostile game directory may hold in place of maps: a pipe named like a pack (opening
// it would wait for a writer for ever), a link to a device, a folder link that loops.
// A map whose map line the game would read as another map, or as more than the map, is not
// offered: every item on the list launches without a refusal.
TEST(MapsTheGameCannotStart, AreNotOffered) {
    test::GameDir dir;
    dir.write(
        "main/pak0.pak",
        makePakOfNames({"maps/my map.bsp", "maps/dm;city.bsp", "maps/say \"hi\".bsp", "maps/$x.bsp",
                        "maps/ lead.bsp", "maps/trail .bsp", "maps/b\xF6tz.bsp", "maps/del\x7F.bsp",
                        "maps/x$y.bsp", "maps/pak_ok.bsp"}));
    dir.write("main/maps/two words.bsp", "IBSP");
#ifndef _WIN32
    dir.write("main/maps/tab\tbed.bsp", "IBSP");
#endif
    dir.write("main/maps/loose_ok.bsp", "IBSP");
    test::FormHarness h{dir};
    h.program.app.dispatch([&] { h.form.MapWahl.userDropDown(); });
    EXPECT_EQ(h.form.MapWahl.items(), nineThen({"loose_ok", "pak_ok"}));
    for (std::size_t i = 0; i < h.form.MapWahl.items().size(); ++i) {
        h.choose(h.form.MapWahl, i);
        h.click(h.form.Button1);
    }
    EXPECT_EQ(h.view.errors, Strings{});
}

TEST(HostileMapFolders, OfferNothingAndNeverHang) {
    QUORVEL_POSIX_ONLY("FIFOs, a link to /dev/zero and a loop of folder links");
#ifndef _WIN32
    test::GameDir dir;
    dir.write("main/pak0.pak", makePakOfNames({"maps/good_main.bsp"}));
    ASSERT_EQ(::mkfifo((dir / "main/pipe.pak").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "main/maps");
    ASSERT_EQ(::mkfifo((dir / "main/maps/pipe.bsp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "main/zero.pak");
    std::filesystem::create_symlink(dir / "kraze/maps", dir / "kraze/maps_loop");
    std::filesystem::create_symlink(dir / "kraze/maps_loop", dir / "kraze/maps");
    test::FormHarness h{dir};
    h.program.app.dispatch([&] { h.form.MapWahl.userDropDown(); });
    EXPECT_EQ(h.form.MapWahl.items(), nineThen({"good_main"}));
    EXPECT_TRUE(h.view.errors.empty());
#endif
}

}  // namespace
}  // namespace quorvel
