/*
 * Puts a thin inline function in front of a system call, which asks faults::failNow about its kind
 * of call and, on an injected failure, returns the value the real call would fail with. Callers
 * thus handle both failures alike and find the error in GetLastError or errno. On POSIX the calls
 * run through retrying, which hides interruptions, except close, which must reach the system just
 * once. Several functions can share one faults::Call kind, so a fault aimed at that kind can hit
 * any of them.
 */
#pragma once
// Internal to src/platform: the file-system calls of this platform, each passed through the
// fault-injection seam first so tests can make any one of them fail.

#include <cerrno>
#include <string>

#include "platform/fault_injection.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace quorvel::sys {

#ifdef _WIN32

// Names are ANSI bytes (the program's text is 8-bit); the system takes UTF-16.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// Failure is INVALID_HANDLE_VALUE, not null, so a null test would miss it. The null security
// attributes keep child processes from inheriting the handle.
inline HANDLE createFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
                         DWORD flags) {
    if (faults::failNow(faults::Call::Open))
        return INVALID_HANDLE_VALUE;
    return ::CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}
// TRUE with *got at 0 is the end of the file. An injected failure leaves *got untouched.
inline BOOL readFile(HANDLE file, void* buffer, DWORD size, DWORD* got) {
    if (faults::failNow(faults::Call::Read))
        return FALSE;
    return ::ReadFile(file, buffer, size, got, nullptr);
}
inline BOOL writeFile(HANDLE file, const void* buffer, DWORD size, DWORD* written) {
    if (faults::failNow(faults::Call::Write))
        return FALSE;
    return ::WriteFile(file, buffer, size, written, nullptr);
}
inline BOOL flushFile(HANDLE file) {
    if (faults::failNow(faults::Call::Sync))
        return FALSE;
    return ::FlushFileBuffers(file);
}
// After an injected FALSE the handle is already released, so the caller must not close it again.
inline BOOL closeHandle(HANDLE file) {
    if (faults::failNow(faults::Call::Close)) {
        // The handle must not leak; the caller sees the failure with the chosen error.
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        ::SetLastError(error);
        return FALSE;
    }
    return ::CloseHandle(file);
}
// Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
// which would not replace the target in one step.
inline BOOL moveFileReplacing(const std::wstring& from, const std::wstring& to) {
    if (faults::failNow(faults::Call::Rename))
        return FALSE;
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
inline BOOL deleteFile(const std::wstring& name) {
    if (faults::failNow(faults::Call::Remove))
        return FALSE;
    return ::DeleteFileW(name.c_str());
}
// The current directory belongs to the whole process, so this affects relative names in every
// thread.
inline BOOL setCurrentDirectory(const std::wstring& name) {
    if (faults::failNow(faults::Call::ChangeDirectory))
        return FALSE;
    return ::SetCurrentDirectoryW(name.c_str());
}
// 0 is failure; a result larger than `size` is the room needed, with the buffer not filled.
inline DWORD getCurrentDirectory(DWORD size, wchar_t* buffer) {
    if (faults::failNow(faults::Call::CurrentDirectory))
        return 0;
    return ::GetCurrentDirectoryW(size, buffer);
}
// The failure value has all bits set, so compare with it before testing any attribute bit; it
// would pass for a directory.
inline DWORD getFileAttributes(const std::wstring& name) {
    if (faults::failNow(faults::Call::Status))
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(name.c_str());
}
// A successful search handle is ended with FindClose, not closeHandle. Only this first step can be
// made to fail; later entries do not pass through here.
inline HANDLE findFirstFile(const std::wstring& pattern, WIN32_FIND_DATAW* found) {
    if (faults::failNow(faults::Call::ListDirectory))
        return INVALID_HANDLE_VALUE;
    return ::FindFirstFileW(pattern.c_str(), found);
}
// As with getCurrentDirectory, 0 is failure and a result not below `size` means the path did not
// fit.
inline DWORD getFinalPathName(HANDLE file, wchar_t* buffer, DWORD size) {
    if (faults::failNow(faults::Call::ReadLink))
        return 0;
    return ::GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
}

#else

// Runs `call` until it is not interrupted by a signal: an EINTR says nothing about the file, so
// the user never sees it. Each attempt is one call for the fault seam.
template <class Call, class Result>
Result retrying(faults::Call kind, Result failure, Call call) {
    // There is no limit on attempts: only a success or an error other than EINTR ends the loop.
    for (;;) {
        if (faults::failNow(kind)) {
            // An injected EINTR takes the same way round as a real one and asks the seam again, so
            // the next attempt may go through to the system.
            if (errno == EINTR)
                continue;
            return failure;
        }
        const Result result = call();
        // errno counts only together with the failure value, because a successful call may leave
        // an old EINTR there. A read that returns 5 is returned as 5 whatever errno holds.
        if (result == failure && errno == EINTR)
            continue;
        return result;
    }
}

// `mode` matters only when `flags` can create a file, as with O_CREAT.
inline int open(const char* name, int flags, mode_t mode = 0) {
    return retrying(faults::Call::Open, -1, [&] { return ::open(name, flags, mode); });
}
// ssize_t{-1} sets Result to the call's own type; a plain -1 would make it int and narrow the byte
// count.
inline ssize_t read(int fd, void* buffer, size_t size) {
    return retrying(faults::Call::Read, ssize_t{-1}, [&] { return ::read(fd, buffer, size); });
}
// A short count is returned as it is, so the caller must loop to write the rest.
inline ssize_t write(int fd, const void* buffer, size_t size) {
    return retrying(faults::Call::Write, ssize_t{-1}, [&] { return ::write(fd, buffer, size); });
}
// Writes at `offset` without moving the file position.
inline ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    return retrying(faults::Call::Write, ssize_t{-1},
                    [&] { return ::pwrite(fd, buffer, size, offset); });
}
// Shares the Write kind, so a fault meant for a write can also strike here.
inline int ftruncate(int fd, off_t size) {
    return retrying(faults::Call::Write, -1, [&] { return ::ftruncate(fd, size); });
}
inline int fsync(int fd) {
    return retrying(faults::Call::Sync, -1, [&] { return ::fsync(fd); });
}
// Never retried: the descriptor is released even when close is interrupted, and a second close
// could hit a descriptor opened meanwhile. An interrupted close is a finished one.
// A close that fails by injection still releases the descriptor, as a real failing close does.
inline int close(int fd) {
    // The real close may change errno, so the injected error is kept across it and put back.
    if (faults::failNow(faults::Call::Close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return error == EINTR ? 0 : -1;
    }
    const int result = ::close(fd);
    // The test covers the whole condition: -1 with EINTR becomes 0, while -1 with EIO stays -1.
    return result != 0 && errno == EINTR ? 0 : result;
}
inline int rename(const char* from, const char* to) {
    return retrying(faults::Call::Rename, -1, [&] { return ::rename(from, to); });
}
inline int unlink(const char* name) {
    return retrying(faults::Call::Remove, -1, [&] { return ::unlink(name); });
}
inline int chdir(const char* name) {
    return retrying(faults::Call::ChangeDirectory, -1, [&] { return ::chdir(name); });
}
inline int fchdir(int fd) {
    return retrying(faults::Call::ChangeDirectory, -1, [&] { return ::fchdir(fd); });
}
// The cast gives Result the type char*; a bare nullptr would deduce a type that cannot hold the
// path pointer.
inline char* getcwd(char* buffer, size_t size) {
    return retrying(faults::Call::CurrentDirectory, static_cast<char*>(nullptr),
                    [&] { return ::getcwd(buffer, size); });
}
// Follows symbolic links, so a dangling link fails with ENOENT; lstat describes the link itself.
inline int stat(const char* name, struct stat* info) {
    return retrying(faults::Call::Status, -1, [&] { return ::stat(name, info); });
}
inline int lstat(const char* name, struct stat* info) {
    return retrying(faults::Call::Status, -1, [&] { return ::lstat(name, info); });
}
inline int fstat(int fd, struct stat* info) {
    return retrying(faults::Call::Status, -1, [&] { return ::fstat(fd, info); });
}
// The system checks against the real user and group, not the effective ones.
inline int access(const char* name, int mode) {
    return retrying(faults::Call::Access, -1, [&] { return ::access(name, mode); });
}
// The result has no closing NUL, and a longer target is cut without an error: a count equal to
// `size` may mean a cut name.
inline ssize_t readlink(const char* name, char* buffer, size_t size) {
    return retrying(faults::Call::ReadLink, ssize_t{-1},
                    [&] { return ::readlink(name, buffer, size); });
}
inline int fchmod(int fd, mode_t mode) {
    return retrying(faults::Call::SetPermissions, -1, [&] { return ::fchmod(fd, mode); });
}
inline int fchown(int fd, uid_t owner, gid_t group) {
    return retrying(faults::Call::SetPermissions, -1, [&] { return ::fchown(fd, owner, group); });
}
// Only opening the listing passes through the seam; the caller reads and closes it with the
// system's own calls.
inline DIR* opendir(const char* name) {
    return retrying(faults::Call::ListDirectory, static_cast<DIR*>(nullptr),
                    [&] { return ::opendir(name); });
}

#ifdef __linux__
// A `size` of 0 asks for the room needed; a buffer too small fails with ERANGE, also when the list
// grew between the two calls.
inline ssize_t listxattr(const char* name, char* list, size_t size) {
    return retrying(faults::Call::Attributes, ssize_t{-1},
                    [&] { return ::listxattr(name, list, size); });
}
inline ssize_t flistxattr(int fd, char* list, size_t size) {
    return retrying(faults::Call::Attributes, ssize_t{-1},
                    [&] { return ::flistxattr(fd, list, size); });
}
inline ssize_t getxattr(const char* name, const char* key, void* value, size_t size) {
    return retrying(faults::Call::Attributes, ssize_t{-1},
                    [&] { return ::getxattr(name, key, value, size); });
}
// The flags value 0 creates the attribute or replaces an existing one.
inline int fsetxattr(int fd, const char* key, const void* value, size_t size) {
    return retrying(faults::Call::Attributes, -1,
                    [&] { return ::fsetxattr(fd, key, value, size, 0); });
}
inline int fremovexattr(int fd, const char* key) {
    return retrying(faults::Call::Attributes, -1, [&] { return ::fremovexattr(fd, key); });
}
#endif

#endif

}  // namespace quorvel::sys
