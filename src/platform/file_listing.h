#pragma once
// The names of the files in a folder, for offering what is installed rather than for reading it.

#include <string>
#include <vector>

namespace quorvel {

// The names (no folder) of the regular files directly in `directory` (a path as the program
// writes it, "\" allowed), symbolic links to regular files included, in no particular order. A
// folder that is missing or cannot be read holds nothing to offer, so it gives an empty list
// rather than an error. Names come in the program's Windows-1252; on POSIX a file name that has
// no Windows-1252 form is left out.
std::vector<std::string> listFileNames(const std::string& directory);

// `name` inside `directory`, joined by "\" unless `directory` ends in a separator already;
// `name` alone when it is a full path itself or `directory` is empty.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace quorvel
