#pragma once
// Text files as the program sees them: 8-bit bytes, lines written with CR LF.
// Every name may use "\" as separator and resolves against the current directory.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The whole content of `name`. Only a regular file is read: anything else (a directory, a FIFO, a
// device) is refused without waiting for it. Throws AppError "Cannot open file <name>" when it
// cannot be opened or is no regular file, IoError when reading fails part-way.
std::string readWholeFile(const std::string& name);

// As readWholeFile, but std::nullopt when the file holds more than `limit` bytes: its size is
// looked at first, and no more than `limit` + 1 bytes are ever read.
std::optional<std::string> readWholeFileUpTo(const std::string& name, std::size_t limit);

// Replaces the content of `name` by `bytes` through a temporary file beside it and a rename, so a
// failure leaves the old content. Throws AppError "Cannot create file <name>" when the file cannot
// be created or replaced (a read-only existing file, one without any write bit, included, whoever
// saves; and anything that is no regular file), "Stream write error" when the write stops
// part-way. A symbolic link is written through to its target; the new file keeps the old one's
// permission bits, its extended attributes (its access control list among them), and its owner
// and group where the system lets the saving user keep them. Left-over temporary files of
// earlier replacements of the same file, whose process has ended, are removed. Where a new file
// would not be the same file (the folder takes no new file or refuses the rename, as a sticky
// folder of another user does; the file has more than one name; its extended attributes cannot
// be copied) but the file itself may be written, it is rewritten where it is, and put back as
// it was when that write fails.
void replaceWholeFile(const std::string& name, std::string_view bytes);

// As replaceWholeFile, but every failed step throws IoError with the system code of that step
// (a full disk: code 112; a read-only file: code 5), as LineWriter does.
void replaceWholeFileReportingCodes(const std::string& name, std::string_view bytes);

}  // namespace quorvel
