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
    const std::string parent = nativePath(slash == 0 ? std::string("/") : path.substr(0, slash));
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
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return 5;
        case EMFILE:
        case ENFILE:
            return 4;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return 112;
        case ENAMETOOLONG:
            return 206;
        case EIO:
            return 1117;  // ERROR_IO_DEVICE; passed through, 5 would read "access denied"
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return 32;
        default:
            return errnum;
    }
}

}  // namespace quorvel
