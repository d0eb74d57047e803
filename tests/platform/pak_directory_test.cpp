// The pack directory reader: sound packs give their entries, every kind of damage gives
// nothing, and only the header and the directory are ever read.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pak_directory.h"
#include "support/game_dir.h"
#include "support/pak_builder.h"

namespace quorvel {
namespace {

using test::le32;
using test::makePak;

// Memory that counts what is read from it and refuses reads past its end.
class MemorySource : public ByteSource {
public:
    // A claimed size of 0 means the real length; a larger one lets a test pose as a big pack
    // without holding its bytes. `size_` is computed from `bytes_`, so `bytes_` must stay declared
    // first: members are initialised in order of declaration.
    explicit MemorySource(std::string bytes, std::uint64_t claimedSize = 0)
        : bytes_(std::move(bytes)), size_(claimedSize != 0 ? claimedSize : bytes_.size()) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, std::span<char> into) const override {
        // Counted before the range check, so a refused read shows in the totals too.
        ++reads;
        bytesRead += into.size();
        // The offset is checked first, so the subtraction can't go below zero; adding offset and
        // length instead could wrap around for huge offsets.
        if (offset > bytes_.size() || into.size() > bytes_.size() - offset)
            return false;
        std::memcpy(into.data(), bytes_.data() + offset, into.size());
        return true;
    }
    // The counters are mutable because `readAt` is const in the interface.
    mutable int reads = 0;
    mutable std::uint64_t bytesRead = 0;

private:
    std::string bytes_;
    std::uint64_t size_;
};

TEST(PakDirectory, SoundPackGivesEveryEntryWithItsPlace) {
    // The header takes 12 bytes, so the contents start there: 5 bytes put the second file at 17,
    // and 3 more put the empty one at 20. A name of 55 characters is the longest that leaves room
    // for a NUL in the 56-byte field.
    const std::string pak = makePak(
        {{"maps/kpdm1.bsp", "IBSP1"}, {"pics/colormap.pcx", "PCX"}, {std::string(55, 'n'), ""}});
    const auto entries = readPakDirectory(MemorySource(pak));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (std::vector<PakEntry>{{"maps/kpdm1.bsp", 12, 5},
                                               {"pics/colormap.pcx", 17, 3},
                                               {std::string(55, 'n'), 20, 0}}));
}

TEST(PakDirectory, EmptyDirectoryIsASoundEmptyPack) {
    // Offset 0 lies inside the header, which counts as damage for a directory with entries, but a
    // length of 0 leaves nothing to overlap.
    const auto entries = readPakDirectory(MemorySource("PACK" + le32(0) + le32(0)));
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->empty());
}

// A header with the given directory offset and length, then `rest`.
std::string header(std::uint32_t offset, std::uint32_t length, const std::string& rest) {
    return "PACK" + le32(offset) + le32(length) + rest;
}

// Builds one 64-byte directory record: the name padded with NULs to 56 bytes, then two 4-byte
// numbers. A longer name would be cut to 56 and lose its NUL.
std::string entry(std::string name, std::uint32_t offset, std::uint32_t size) {
    name.resize(56, '\0');
    return name + le32(offset) + le32(size);
}

// `what` also becomes the name of the test, so it must differ between cases even after punctuation
// is replaced.
struct DamageCase {
    const char* what;
    std::string bytes;
};

class DamagedPak : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPak, GivesNothing) {
    // Damage is told by a missing value, which keeps it apart from a sound pack that has no
    // entries.
    EXPECT_FALSE(readPakDirectory(MemorySource(GetParam().bytes)).has_value());
}

const std::string kGood = makePak({{"maps/a.bsp", "IBSP"}, {"maps/b.bsp", "IBSP"}});

std::string withByte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// A header and one entry make 76 bytes, so offset 77 lies just past the end, and offset 12 with
// size 65 ends at 77. The values called negative have the top bit set. 0xFFFFFFC0 is also a
// multiple of 64, so the check for whole entries can't be what refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPak,
    ::testing::Values(
        DamageCase{"empty file", ""}, DamageCase{"header cut short", "PACK" + le32(12)},
        DamageCase{"bad magic", withByte(kGood, 0, 'Q')},
        DamageCase{"magic in lower case", "pack" + kGood.substr(4)},
        DamageCase{"directory offset past the end", header(4096, 64, entry("maps/a.bsp", 0, 0))},
        DamageCase{"directory longer than the file", header(12, 6400, entry("maps/a.bsp", 0, 0))},
        DamageCase{"directory overlapping the header", header(4, 64, entry("maps/a.bsp", 0, 0))},
        DamageCase{"negative directory offset", header(0x80000000u, 64, entry("maps/a.bsp", 0, 0))},
        DamageCase{"negative directory length", header(12, 0xFFFFFFC0u, entry("maps/a.bsp", 0, 0))},
        DamageCase{"directory not a whole number of entries",
                   header(12, 63, entry("maps/a.bsp", 0, 0))},
        DamageCase{"name without NUL", header(12, 64, std::string(56, 'm') + le32(0) + le32(0))},
        DamageCase{"empty name", header(12, 64, entry("", 0, 0))},
        DamageCase{"file offset past the end", header(12, 64, entry("maps/a.bsp", 77, 1))},
        DamageCase{"file size past the end", header(12, 64, entry("maps/a.bsp", 12, 65))},
        DamageCase{"negative file offset", header(12, 64, entry("maps/a.bsp", 0xFFFFFFFFu, 0))},
        DamageCase{
            "a sound entry before a damaged one",
            header(12, 128, entry("maps/a.bsp", 0, 0) + std::string(56, 'x') + le32(0) + le32(0))}),
    [](const auto& testCase) {
        // GoogleTest allows only letters, digits and underscores here, so "bad magic" becomes
        // "bad_magic". The cast is needed because `isalnum` is undefined for negative char values.
        std::string name;
        for (char c : std::string(testCase.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A directory far larger than any sound pack needs is refused before it is read.
TEST(PakDirectory, TooManyEntriesAreRefusedUnread) {
    // One entry over the limit, computed in 64 bits. The source claims a size that fits this
    // directory exactly, so the limit is the only reason left to refuse it.
    const std::uint64_t length = (std::uint64_t{kMaxPakEntries} + 1) * 64;
    MemorySource source(header(12, static_cast<std::uint32_t>(length), ""), 12 + length);
    EXPECT_FALSE(readPakDirectory(source).has_value());
    // Only the header's 12 bytes were asked for, which shows that the refusal came before any read
    // of the directory.
    EXPECT_EQ(source.bytesRead, 12u);
}

// Only the header and the directory are read, in a few large reads, however big the contents.
TEST(PakDirectory, ReadsOnlyTheHeaderAndTheDirectory) {
    const std::uint64_t contents = 1ull << 30;
    std::string directory;
    for (int i = 0; i < 3000; ++i)
        directory += entry("maps/m" + std::to_string(i) + ".bsp", 12, 1000);
    // The contents are never touched, so the memory holds only the header and the directory,
    // placed where a 1 GB pack keeps them.
    class SparsePack : public ByteSource {
    public:
        SparsePack(std::string head, std::uint64_t at, std::string tail)
            : head_(std::move(head)), at_(at), tail_(std::move(tail)) {}
        std::uint64_t size() const override { return at_ + tail_.size(); }
        bool readAt(std::uint64_t offset, std::span<char> into) const override {
            ++reads;
            bytesRead += into.size();
            // A read must lie wholly in the header or wholly in the directory. One that runs from
            // either into the contents between them matches neither test and is reported below.
            if (offset + into.size() <= head_.size()) {
                std::memcpy(into.data(), head_.data() + offset, into.size());
                return true;
            }
            if (offset >= at_ && offset - at_ + into.size() <= tail_.size()) {
                std::memcpy(into.data(), tail_.data() + (offset - at_), into.size());
                return true;
            }
            // Recorded as a failure on the spot, so a stray read fails the test even if the reader
            // copes with the refusal.
            ADD_FAILURE() << "read of " << into.size() << " bytes at " << offset;
            return false;
        }
        mutable int reads = 0;
        mutable std::uint64_t bytesRead = 0;

    private:
        std::string head_;
        std::uint64_t at_;
        std::string tail_;
    };
    // The directory starts at 1073741836, which still fits a signed 32-bit offset.
    const std::uint64_t at = 12 + contents;
    SparsePack pack(
        header(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(directory.size()), ""),
        at, directory);
    const auto entries = readPakDirectory(pack);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 3000u);
    EXPECT_EQ(entries->back().name, "maps/m2999.bsp");
    // 3000 entries of 64 bytes make 192000, so exactly 192012 bytes may be read; a second read of
    // the same part would show.
    EXPECT_EQ(pack.bytesRead, 12 + directory.size());
    // Reading entry by entry would give the right bytes too, but in about 3000 calls.
    EXPECT_LE(pack.reads, 4);
}

TEST(PakFile, ReadsARealFileAndRefusesWhatIsNoPack) {
    test::GameDir dir;
    dir.write("main/pak0.pak", makePak({{"maps/kpdm1.bsp", "IBSP"}, {"maps/team_rc.bsp", "IB"}}));
    // At 17 bytes this is longer than a header, so it is refused for its magic and not for being
    // short.
    dir.write("main/pak1.pak", "not a pack at all");
    const auto entries = readPakFile((dir / "main/pak0.pak").string());
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries,
              (std::vector<PakEntry>{{"maps/kpdm1.bsp", 12, 4}, {"maps/team_rc.bsp", 16, 2}}));
    // The same file by a Windows-style path must give the same entries.
    EXPECT_EQ(readPakFile(dir.path().string() + "\\main\\pak0.pak"), entries);
    EXPECT_FALSE(readPakFile((dir / "main/pak1.pak").string()).has_value());
    EXPECT_FALSE(readPakFile((dir / "main/missing.pak").string()).has_value());
    EXPECT_FALSE(readPakFile((dir / "main").string()).has_value()) << "a folder";
}

}  // namespace
}  // namespace quorvel
