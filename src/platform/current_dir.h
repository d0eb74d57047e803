#pragma once
// The process's current directory: the program resolves every relative path against it.

#include <string>

namespace quorvel {

// The current directory as a full native path, without a trailing separator.
std::string currentDirectory();

// Makes `path` (Windows-style separators allowed, relative or absolute) the current directory.
// Throws IoError with the system code on failure.
void changeDirectory(const std::string& path);

// Returns to the directory that was current when it was made, by its full path, when it ends,
// whatever happened in between. A failed return is reported only when no other error is in flight.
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
};

}  // namespace quorvel
