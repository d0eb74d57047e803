#pragma once
// System error values to hand the fault seam, in this platform's own terms (errno on POSIX,
// Windows system codes on Windows), chosen so each gives the same text on both.

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace quorvel::test::failure {

#ifdef _WIN32
inline constexpr int notFound = ERROR_FILE_NOT_FOUND;               // "File not found"
inline constexpr int accessDenied = ERROR_ACCESS_DENIED;            // "File access denied"
inline constexpr int tooManyOpenFiles = ERROR_TOO_MANY_OPEN_FILES;  // "Too many open files"
inline constexpr int diskFull = ERROR_DISK_FULL;                    // "I/O error 112"
inline constexpr int ioFailure = ERROR_IO_DEVICE;                   // "I/O error 1117"
inline constexpr int busy = ERROR_SHARING_VIOLATION;                // "I/O error 32"
#else
inline constexpr int notFound = ENOENT;
inline constexpr int accessDenied = EACCES;
inline constexpr int tooManyOpenFiles = EMFILE;
inline constexpr int diskFull = ENOSPC;
inline constexpr int ioFailure = EIO;
inline constexpr int busy = EBUSY;
#endif

}  // namespace quorvel::test::failure
