#pragma once
// The directory of a Quake II pack file: "PACK", the directory's offset and length, then
// 64-byte entries of a 56-byte NUL-terminated name and the file's offset and size, all
// little-endian. Only the header and the directory are read, so a pack of any size costs a few
// reads.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

struct PakEntry {
    std::string name;  // as stored, e.g. "maps/kpdm1.bsp"
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    friend bool operator==(const PakEntry&, const PakEntry&) = default;
};

// Bytes read by position: a file, or memory in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills `into` from `offset`; false when that cannot be done in full.
    virtual bool readAt(std::uint64_t offset, std::span<char> into) const = 0;
};

// A directory longer than this many entries is taken as damage, so a hostile header cannot make
// the reader hold an unbounded list.
inline constexpr std::uint32_t kMaxPakEntries = 1u << 18;

// The entries of the pack, or nothing when it is not a sound pack file: wrong magic, a header
// or directory past the end or overlapping the header, a directory length that is no whole
// number of entries, a name without its NUL or empty, or a file lying past the end.
std::optional<std::vector<PakEntry>> readPakDirectory(const ByteSource& pak);

// The same for a file given by its path ("\" allowed); nothing also when it cannot be opened or
// read.
std::optional<std::vector<PakEntry>> readPakFile(const std::string& path);

}  // namespace quorvel
