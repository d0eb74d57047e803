#include "platform/app_error.h"

#include <cerrno>
#include <string>

#include "platform/paths.h"
#include "platform/system_calls.h"

namespace quorvel {

IoError::IoError(int code) : AppError(systemErrorText(code)), code_(code) {}

std::string systemErrorText(int code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(code);
    }
}

namespace {

// ENOENT means "path not found" (3) when the directory that should hold the last part is missing.
bool parentDirectoryMissing(const std::string& path) {
    std::string::size_type end = path.find_last_not_of("/\\");
    if (end == std::string::npos)
        return false;
    const std::string::size_type slash = path.find_last_of("/\\", end);
    if (slash == std::string::npos)
        return false;
    const std::string parent =
        withNativeSeparators(slash == 0 ? std::string("/") : path.substr(0, slash));
#ifdef _WIN32
    return sys::getFileAttributes(sys::widen(parent)) == INVALID_FILE_ATTRIBUTES;
#else
    struct stat info {};
    return sys::stat(parent.c_str(), &info) != 0;
#endif
}

}  // namespace

int windowsCodeFromErrno(int errnum, const std::string& path) {
    switch (errnum) {
        case ENOENT:
            return !path.empty() && parentDirectoryMissing(path) ? 3 : 2;
        case ENOTDIR:
            return 3;
        // A device or FIFO without a reader, or a device that is gone: Windows has no name for
        // such a file, which is "not found" to its users.
        case ENXIO:
        case ENODEV:
            return 2;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return 5;
        case EMFILE:
        case ENFILE:
            return 4;
        case EBADF:
            return 6;  // ERROR_INVALID_HANDLE
        case ENOMEM:
            return 8;  // ERROR_NOT_ENOUGH_MEMORY
        case EXDEV:
            return 17;  // ERROR_NOT_SAME_DEVICE
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return 32;
        case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EDEADLK:
            return 33;  // ERROR_LOCK_VIOLATION
#ifdef ENOLCK
        case ENOLCK:
            return 36;  // ERROR_SHARING_BUFFER_EXCEEDED
#endif
        case ENOSYS:
#if defined(EOPNOTSUPP) && (!defined(ENOTSUP) || EOPNOTSUPP != ENOTSUP)
        case EOPNOTSUPP:
#endif
#ifdef ENOTSUP
        case ENOTSUP:
#endif
            return 50;  // ERROR_NOT_SUPPORTED
        case EEXIST:
            return 80;  // ERROR_FILE_EXISTS
        case EINVAL:
            return 87;  // ERROR_INVALID_PARAMETER
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return 112;
        case ESPIPE:
            return 132;  // ERROR_SEEK_ON_DEVICE
        case ENOTEMPTY:
            return 145;  // ERROR_DIR_NOT_EMPTY
        case ENAMETOOLONG:
            return 206;
        case EOVERFLOW:
            return 223;  // ERROR_FILE_TOO_LARGE
        case EFAULT:
            return 487;  // ERROR_INVALID_ADDRESS
        case EIO:
            return 1117;  // ERROR_IO_DEVICE; passed through, 5 would read "access denied"
        case EMLINK:
            return 1142;  // ERROR_TOO_MANY_LINKS
        case ELOOP:
            return 1921;  // ERROR_CANT_RESOLVE_FILENAME: a loop of symbolic links
#ifdef ESTALE
        case ESTALE:
            return 2;  // a file removed on the server of a network share
#endif
        default:
            return kUnmappedErrnoBase + errnum;
    }
}

}  // namespace quorvel
