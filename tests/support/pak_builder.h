#pragma once
// Pack files made by tests: entries with their contents, written in the Quake II layout, and
// the raw bytes for damaging them on purpose.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::test {

// Little-endian 32-bit value as four bytes.
inline std::string le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// "PACK", the contents one after another, then the directory at the end (where the game's own
// tools put it).
inline std::string makePak(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string contents;
    std::string directory;
    for (const auto& [name, data] : files) {
        std::string entryName = name;
        entryName.resize(56, '\0');
        directory += entryName + le32(static_cast<std::uint32_t>(12 + contents.size())) +
                     le32(static_cast<std::uint32_t>(data.size()));
        contents += data;
    }
    return "PACK" + le32(static_cast<std::uint32_t>(12 + contents.size())) +
           le32(static_cast<std::uint32_t>(directory.size())) + contents + directory;
}

// A pack whose entries are only named, each with a few bytes of content.
inline std::string makePakOfNames(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> files;
    files.reserve(names.size());
    for (const std::string& name : names)
        files.emplace_back(name, "IBSP");
    return makePak(files);
}

}  // namespace quorvel::test
