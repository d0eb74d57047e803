#pragma once
// The game directories last chosen in the folder chooser, newest first, kept in one small text
// file of the user's configuration: one full path a line, in the system's own bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr std::size_t kRecentDirectoriesKept = 5;

// $XDG_CONFIG_HOME/quorvel/recent when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/quorvel/recent when HOME is one; "" when neither is (nowhere to keep the list).
// Null arguments stand for unset variables.
std::string recentDirectoriesFile(const char* xdgConfigHome, const char* home);

// The directories a file's text names, in its order: empty lines and repeats left out, a CR
// before a line end ignored, no more than kRecentDirectoriesKept.
std::vector<std::string> parseRecentDirectories(std::string_view text);

// The directories kept in `file` that still exist as folders. A missing file, or an empty name
// (nowhere to keep it), is an empty list. Throws AppError when the file is there but cannot be
// read.
std::vector<std::string> loadRecentDirectories(const std::string& file);

// `recent` with `chosen` put first: an earlier mention of it is dropped, and the oldest past
// kRecentDirectoriesKept.
std::vector<std::string> withChosenDirectory(std::vector<std::string> recent,
                                             const std::string& chosen);

// Replaces `file` by the list, creating its folder when missing. A directory whose name holds a
// line end cannot be kept in a line and is left out. Throws AppError when there is no file to
// keep the list in, or it cannot be written.
void saveRecentDirectories(const std::string& file, const std::vector<std::string>& directories);

}  // namespace quorvel
