#pragma once
// Text files as the program sees them: 8-bit bytes, lines written with CR LF.
// Every name may use "\" as separator and resolves against the current directory.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// True when `name` exists and is not a directory; false when it or a directory on the way is
// missing. Throws IoError for any other failure of the test.
bool fileExists(const std::string& name);

// Creates `name` empty (or truncates it). Throws IoError.
void createEmptyFile(const std::string& name);

// Writes a text file line by line, testing every step. Throws IoError with the system code on
// creation, on each line (tested after its line end) and on close.
class LineWriter {
public:
    explicit LineWriter(const std::string& name);  // create or truncate
    ~LineWriter();  // closes a file still open, without a report: call close() to learn of errors
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void writeLine(std::string_view line);  // the line plus CR LF
    void close();

private:
    std::intptr_t handle_ = -1;  // a descriptor (POSIX) or a HANDLE (Windows); -1: none
    std::string name_;
};

// The whole content of `name`. Throws AppError "Cannot open file <name>" when it cannot be opened,
// IoError when reading fails part-way.
std::string readWholeFile(const std::string& name);

// Replaces the content of `name` by `bytes` through a temporary file beside it and a rename, so a
// failure leaves the old content. Throws AppError "Cannot create file <name>" when the file cannot
// be created or replaced (a read-only existing file included), "Stream write error" when the
// write stops part-way. A symbolic link is written through to its target; the new file keeps the
// old one's permission bits.
void replaceWholeFile(const std::string& name, std::string_view bytes);

}  // namespace quorvel
