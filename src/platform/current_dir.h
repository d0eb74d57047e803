#pragma once
// The process's current directory: the program resolves every relative path against it.

#include <cstdint>
#include <string>

namespace quorvel {

// The current directory as a full native path, without a trailing separator.
std::string currentDirectory();

// Notes the current directory as the one the program was started from; call it first thing,
// before the program enters its game directory.
void recordStartDirectory();

// The directory the program was started from as the system names it (native bytes, not the
// program's text), for what the user gave relative to it (the WINE variable); the current
// directory when none was recorded.
std::string startDirectory();

// Makes `path` (Windows-style separators allowed, relative or absolute) the current directory.
// Throws IoError with the system code on failure.
void changeDirectory(const std::string& path);

// Returns to the directory that was current when it was made, when it ends, whatever happened in
// between: through a handle of that directory where the system has one (so a rename of a directory
// on the way does not matter), else, or when that fails, by its full path. A failed return is
// reported only when no other error is in flight.
class DirectoryGuard {
public:
    DirectoryGuard();
    ~DirectoryGuard() noexcept(false);  // NOLINT(bugprone-exception-escape): throws on purpose
    DirectoryGuard(const DirectoryGuard&) = delete;
    DirectoryGuard& operator=(const DirectoryGuard&) = delete;

    const std::string& home() const { return home_; }

private:
    std::string home_;
    int uncaught_;
    std::intptr_t handle_ = -1;  // the directory's descriptor (POSIX) or handle (Windows), or -1
};

}  // namespace quorvel
