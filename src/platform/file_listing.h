#pragma once
// The names of the files in a folder, for offering what is installed rather than for reading it.

#include <string>
#include <vector>

namespace quorvel {

// The names (no folder) of the regular files directly in `nativeDirectory`, symbolic links to
// regular files included, in no particular order. A folder that is missing or cannot be read
// holds nothing to offer, so it gives an empty list rather than an error.
std::vector<std::string> listFileNames(const std::string& nativeDirectory);

// `directory` and `name` joined by the native separator (none added after a trailing one);
// `name` alone when it is a full path already or `directory` is empty.
std::string joinNativePath(const std::string& directory, const std::string& name);

}  // namespace quorvel
