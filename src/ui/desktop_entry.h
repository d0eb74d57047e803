#pragma once
// A menu entry that starts Quorvel on one game directory, in the freedesktop.org desktop entry
// format, and where it goes in the user's applications folder.

#include <string>

namespace quorvel {

// The entry's text: it runs `executable` with `gameDir` as argument and as working directory.
// Throws AppError when `gameDir` or `executable` is not valid UTF-8 or holds a control character
// other than tab, line feed and carriage return, which desktop entries cannot hold.
// With `setup` (UTF-8, as the system names it), the entry starts that named setup instead, and is
// named "Quorvel: " and the setup's name.
std::string desktopEntryText(const std::string& gameDir, const std::string& executable,
                             const std::string& setup = {});

// The applications folder: $XDG_DATA_HOME/applications when XDG_DATA_HOME is set to an absolute
// path, else $HOME/.local/share/applications. Null arguments stand for unset variables. Throws
// AppError when neither is usable.
std::string applicationsFolder(const char* xdgDataHome, const char* home);

// The entry's file name: one per game directory, so entries for two directories live side by side
// and a second run for the same directory replaces the first.
// An entry for a named setup has a name of its own beside the directory's.
std::string desktopEntryFileName(const std::string& gameDir, const std::string& setup = {});

// Writes the entry for `gameDir` into `folder` (created when missing) and returns the file's path.
// Throws AppError naming the file when it cannot be written.
std::string writeDesktopEntry(const std::string& folder, const std::string& gameDir,
                              const std::string& executable, const std::string& setup = {});

// The running program's full path, for the entry's Exec line; `argv0` when the system cannot tell.
std::string runningExecutable(const std::string& argv0);

}  // namespace quorvel
