#pragma once
// The one exception family of the program: every failure a user can meet is an AppError whose
// message is the exact text the error box shows (before the full-stop rule).

#include <stdexcept>
#include <string>

namespace quorvel {

class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

// A failed file-system or directory step, carrying the Windows-style system error code.
class IoError : public AppError {
public:
    explicit IoError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The text the user reads for a Windows-style system error code.
std::string systemErrorText(int code);

// An errno with no Windows counterpart becomes kUnmappedErrnoBase + errno. Windows keeps codes
// with bit 29 set for applications and never uses them itself, so such a code cannot be read as
// a Windows error of another meaning, and the errno can still be read back from it.
inline constexpr int kUnmappedErrnoBase = 0x20000000;

// Maps a POSIX errno to the Windows-style system code. `path`, when given, lets ENOENT be told
// apart: code 3 when a directory on the way to `path` is missing too, else 2.
int windowsCodeFromErrno(int errnum, const std::string& path = {});

}  // namespace quorvel
