#pragma once
// What a folder holds, for tests that check that a step left no stray file behind.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::test {

// The names directly in `folder`, sorted.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quorvel::test
