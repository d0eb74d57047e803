/*
 * Reads a pack's directory and checks it before handing anything out. readPakFile() wraps the path
 * in a FileSource, while readPakDirectory() works on any ByteSource: it checks the header, then
 * reads the directory in batches and passes each entry to parseEntry(). One bad entry rejects the
 * whole pack, so a caller gets the complete list or nothing.
 */
#include "platform/pak_directory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "platform/paths.h"

namespace quorvel {

namespace {

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kEntrySize = 64;
constexpr std::size_t kNameSize = 56;
// Entries read per call: large enough for few reads, small enough to keep the buffer modest.
constexpr std::uint64_t kEntriesPerRead = 1024;

std::int32_t littleEndian32(const char* bytes) {
    std::uint32_t value = 0;
    // Goes from the highest byte down, through unsigned char so that a byte above 0x7F does not
    // spread its sign over the others: 40 01 00 00 (hex) gives 0x140, which is 320.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(value);
}

std::optional<PakEntry> parseEntry(const char* bytes, std::uint64_t fileSize) {
    const char* end = static_cast<const char*>(std::memchr(bytes, '\0', kNameSize));
    if (end == nullptr || end == bytes)
        return std::nullopt;
    const std::int32_t offset = littleEndian32(bytes + kNameSize);
    const std::int32_t size = littleEndian32(bytes + kNameSize + 4);
    // The signs are tested before the casts, which would turn a negative number into a huge one;
    // the sum is taken in 64 bits, so it cannot wrap.
    if (offset < 0 || size < 0 ||
        static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(size) > fileSize) {
        return std::nullopt;
    }
    return PakEntry{std::string(bytes, end), static_cast<std::uint32_t>(offset),
                    static_cast<std::uint32_t>(size)};
}

class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path) : in_(path, std::ios::binary) {
        if (!in_)
            return;
        in_.seekg(0, std::ios::end);
        const std::streamoff end = in_.tellg();
        // tellg() gives -1 when it fails, and the source then counts as not open.
        open_ = end >= 0;
        size_ = open_ ? static_cast<std::uint64_t>(end) : 0;
    }
    bool open() const { return open_; }
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, std::span<char> into) const override {
        // A read that came up short leaves failbit set, and seekg() would fail from then on;
        // clearing it first keeps one failed read from spoiling the next.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(into.data(), static_cast<std::streamsize>(into.size()));
        return in_.gcount() == static_cast<std::streamsize>(into.size());
    }

private:
    mutable std::ifstream in_;
    bool open_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace

std::optional<std::vector<PakEntry>> readPakDirectory(const ByteSource& pak) {
    const std::uint64_t fileSize = pak.size();
    std::array<char, kHeaderSize> header{};
    if (fileSize < kHeaderSize || !pak.readAt(0, header))
        return std::nullopt;
    if (std::memcmp(header.data(), "PACK", 4) != 0)
        return std::nullopt;
    const std::int32_t directoryOffset = littleEndian32(header.data() + 4);
    const std::int32_t directoryLength = littleEndian32(header.data() + 8);
    if (directoryOffset < 0 || directoryLength < 0 ||
        static_cast<std::uint64_t>(directoryLength) % kEntrySize != 0) {
        return std::nullopt;
    }
    const auto offset = static_cast<std::uint64_t>(directoryOffset);
    const auto length = static_cast<std::uint64_t>(directoryLength);
    const std::uint64_t count = length / kEntrySize;
    // Comes before the offset checks, so an empty directory is accepted wherever its offset
    // points.
    if (count == 0)
        return std::vector<PakEntry>{};
    // The entry limit must hold before reserve() below, which allocates by the header's own
    // number.
    if (offset < kHeaderSize || offset + length > fileSize || count > kMaxPakEntries)
        return std::nullopt;

    std::vector<PakEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::vector<char> buffer;
    for (std::uint64_t first = 0; first < count; first += kEntriesPerRead) {
        // The last batch takes what is left: 2500 entries are read as 1024, 1024 and 452.
        const std::uint64_t batch = std::min(kEntriesPerRead, count - first);
        buffer.resize(static_cast<std::size_t>(batch * kEntrySize));
        if (!pak.readAt(offset + first * kEntrySize, buffer))
            return std::nullopt;
        for (std::uint64_t i = 0; i < batch; ++i) {
            auto entry = parseEntry(buffer.data() + i * kEntrySize, fileSize);
            if (!entry)
                return std::nullopt;
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

std::optional<std::vector<PakEntry>> readPakFile(const std::string& path) {
    const FileSource file(nativePath(path));
    if (!file.open())
        return std::nullopt;
    return readPakDirectory(file);
}

}  // namespace quorvel
