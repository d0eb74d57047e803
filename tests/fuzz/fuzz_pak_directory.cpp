// The pack directory reader on any bytes taken as a whole pack file. Beyond "no crash, no
// hang", for every input:
//   1. it reads only inside the file, and never more than the header and the directory;
//   2. it accepts exactly the inputs that a second, plain reading of the layout written here
//      accepts, and then gives the same entries: "PACK"; a directory offset and length, both
//      non-negative, the length a multiple of 64, an empty directory or one of at most the
//      limit's entries lying between the header's end and the file's end; each entry a
//      non-empty NUL-terminated name in its 56 bytes and a file (offset, size) inside the file;
//   3. reading it again gives the same result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pak_directory.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

class Memory : public quorvel::ByteSource {
public:
    Memory(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, std::span<char> into) const override {
        require(offset <= size_ && into.size() <= size_ - offset, "read inside the file");
        bytesRead += into.size();
        if (!into.empty())
            std::memcpy(into.data(), data_ + offset, into.size());
        return true;
    }
    mutable std::uint64_t bytesRead = 0;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

std::uint32_t word(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::optional<std::vector<quorvel::PakEntry>> reference(const std::uint8_t* data,
                                                        std::size_t size) {
    if (size < 12 || std::memcmp(data, "PACK", 4) != 0)
        return std::nullopt;
    const std::uint32_t offset = word(data + 4);
    const std::uint32_t length = word(data + 8);
    if (offset >= 0x80000000u || length >= 0x80000000u || length % 64 != 0)
        return std::nullopt;
    std::vector<quorvel::PakEntry> entries;
    if (length == 0)
        return entries;
    if (offset < 12 || std::uint64_t{offset} + length > size ||
        length / 64 > quorvel::kMaxPakEntries) {
        return std::nullopt;
    }
    for (std::uint32_t at = offset; at < offset + length; at += 64) {
        std::size_t nameLength = 0;
        while (nameLength < 56 && data[at + nameLength] != 0)
            ++nameLength;
        const std::uint32_t fileOffset = word(data + at + 56);
        const std::uint32_t fileSize = word(data + at + 60);
        if (nameLength == 0 || nameLength == 56 || fileOffset >= 0x80000000u ||
            fileSize >= 0x80000000u || std::uint64_t{fileOffset} + fileSize > size) {
            return std::nullopt;
        }
        entries.push_back({std::string(reinterpret_cast<const char*>(data + at), nameLength),
                           fileOffset, fileSize});
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Memory pak(data, size);
    const auto entries = quorvel::readPakDirectory(pak);
    const auto expected = reference(data, size);
    require(entries.has_value() == expected.has_value(), "accepts what the layout allows");
    if (entries)
        require(*entries == *expected, "the entries the layout gives");
    const std::uint64_t directory = size >= 12 ? word(data + 8) : 0;
    require(pak.bytesRead <= 12 + directory, "reads no more than the header and the directory");
    if (entries)
        require(pak.bytesRead == 12 + directory, "reads the whole directory once");
    require(quorvel::readPakDirectory(pak) == entries, "the same result when read again");
    return 0;
}
