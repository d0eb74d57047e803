#include "platform/text_files.h"

#include <cerrno>
#include <string>

#include "platform/app_error.h"
#include "platform/paths.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

const char* const streamWriteError = "Stream write error";

AppError cannotCreate(const std::string& name) {
    return AppError("Cannot create file " + name);
}

// Temporary names beside the target only need to be unique within this process; a leftover
// of another process is skipped over by exclusive creation.
unsigned nextTemporaryNumber() {
    static unsigned counter = 0;
    return ++counter;
}

}  // namespace

#ifdef _WIN32

namespace {

HANDLE asHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

[[noreturn]] void throwLastError() {
    throw IoError(static_cast<int>(::GetLastError()));
}

// Writes all of `bytes`; false (last error set) when the write stops part-way.
bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!sys::writeFile(file, bytes.data(), chunk, &written))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// The file a symbolic link (or junction) finally names; the name itself when it is no link or
// does not exist yet.
std::wstring finalPath(const std::wstring& name) {
    const HANDLE probe =
        sys::createFile(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (probe == INVALID_HANDLE_VALUE)
        return name;
    std::wstring path(32768, L'\0');
    const DWORD length = sys::getFinalPathName(probe, path.data(), static_cast<DWORD>(path.size()));
    sys::closeHandle(probe);
    if (length == 0 || length >= path.size())
        return name;
    path.resize(length);
    return path;
}

}  // namespace

bool fileExists(const std::string& name) {
    const DWORD attributes = sys::getFileAttributes(sys::widen(name));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only "not there" means missing: any other failure must not pass for a missing file,
        // or a caller that creates missing files would empty an existing one.
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        throwLastError();
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void createEmptyFile(const std::string& name) {
    const HANDLE file = sys::createFile(sys::widen(name), GENERIC_WRITE, FILE_SHARE_READ,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        throwLastError();
    if (!sys::closeHandle(file))
        throwLastError();
}

LineWriter::LineWriter(const std::string& name) : name_(name) {
    const HANDLE file = sys::createFile(sys::widen(name), GENERIC_WRITE, FILE_SHARE_READ,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        throwLastError();
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

LineWriter::~LineWriter() {
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
}

void LineWriter::writeLine(std::string_view line) {
    std::string bytes(line);
    bytes += "\r\n";
    if (!writeAll(asHandle(handle_), bytes))
        throwLastError();
}

void LineWriter::close() {
    const HANDLE file = asHandle(handle_);
    handle_ = -1;
    if (!sys::closeHandle(file))
        throwLastError();
}

std::string readWholeFile(const std::string& name) {
    const HANDLE file = sys::createFile(sys::widen(name), GENERIC_READ, FILE_SHARE_READ,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        throw AppError("Cannot open file " + name);
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!sys::readFile(file, buffer, sizeof buffer, &got)) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(file);
            throw IoError(static_cast<int>(error));
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    if (!sys::closeHandle(file))
        throwLastError();
    return content;
}

void replaceWholeFile(const std::string& name, std::string_view bytes) {
    const std::wstring target = finalPath(sys::widen(name));
    const DWORD attributes = sys::getFileAttributes(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            throw cannotCreate(name);
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        throw cannotCreate(name);
    }

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(nextTemporaryNumber());
        file = sys::createFile(temporary, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        throw cannotCreate(name);

    const bool written = writeAll(file, bytes) && sys::flushFile(file);
    const bool closed = sys::closeHandle(file) != FALSE;
    if (!written || !closed) {
        sys::deleteFile(temporary);
        throw AppError(streamWriteError);
    }
    // Another program (a virus scanner, an indexer) may hold the target for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (sys::moveFileReplacing(temporary, target))
            return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
            error != ERROR_LOCK_VIOLATION) {
            break;
        }
        ::Sleep(50);
    }
    sys::deleteFile(temporary);
    throw cannotCreate(name);
}

#else

namespace {

[[noreturn]] void throwErrno(const std::string& native) {
    throw IoError(windowsCodeFromErrno(errno, native));
}

// Writes all of `bytes`; false (errno set) when the write stops part-way.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = sys::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Follows symbolic links to the name that is no link (it may not exist yet), so the link
// itself stays a link and its target gets the new content.
std::string resolveLinks(std::string path, const std::string& name) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (sys::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return path;  // the checks that follow tell
            throw cannotCreate(name);
        }
        if (!S_ISLNK(info.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = sys::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            throw cannotCreate(name);
        }
        link.resize(static_cast<std::size_t>(length));
        if (link.empty())
            throw cannotCreate(name);
        if (link.front() != '/' && path.find('/') != std::string::npos) {
            link = path.substr(0, path.rfind('/') + 1) + link;
        }
        path = link;
    }
    throw cannotCreate(name);  // a loop of links
}

// Makes the rename itself durable. A directory we may write into but not read cannot be
// opened for this; the replacement is complete all the same. Any other failure to open it
// (no descriptors left, an I/O error) is reported like a failed sync.
void syncDirectory(const std::string& directory) {
    const int fd = sys::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES)
            return;
        throw IoError(windowsCodeFromErrno(errno));
    }
    if (sys::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        sys::close(fd);
        throw IoError(windowsCodeFromErrno(error));
    }
    if (sys::close(fd) != 0)
        throw IoError(windowsCodeFromErrno(errno));
}

// The fallback for a directory that takes no new files: the existing file is rewritten where it
// is. A failure part-way then cannot keep the old content.
void rewriteInPlace(const std::string& name, const std::string& target, std::string_view bytes) {
    const int fd = sys::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw cannotCreate(name);
    const bool written = writeAll(fd, bytes) && sys::fsync(fd) == 0;
    const bool closed = sys::close(fd) == 0;
    if (!written || !closed)
        throw AppError(streamWriteError);
}

}  // namespace

bool fileExists(const std::string& name) {
    const std::string native = nativePath(name);
    struct stat info {};
    if (sys::stat(native.c_str(), &info) != 0) {
        // Only "not there" means missing: any other failure must not pass for a missing file,
        // or a caller that creates missing files would empty an existing one.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throwErrno(native);
    }
    return !S_ISDIR(info.st_mode);
}

void createEmptyFile(const std::string& name) {
    const std::string native = nativePath(name);
    const int fd = sys::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(native);
    if (sys::close(fd) != 0)
        throwErrno(native);
}

LineWriter::LineWriter(const std::string& name) : name_(nativePath(name)) {
    const int fd = sys::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(name_);
    handle_ = fd;
}

LineWriter::~LineWriter() {
    if (handle_ != -1)
        sys::close(static_cast<int>(handle_));
}

void LineWriter::writeLine(std::string_view line) {
    std::string bytes(line);
    bytes += "\r\n";
    if (!writeAll(static_cast<int>(handle_), bytes))
        throwErrno(name_);
}

void LineWriter::close() {
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (sys::close(fd) != 0)
        throwErrno(name_);
}

std::string readWholeFile(const std::string& name) {
    const std::string native = nativePath(name);
    const int fd = sys::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AppError("Cannot open file " + name);
    struct stat info {};
    if (sys::fstat(fd, &info) != 0) {
        const int error = errno;
        sys::close(fd);
        throw IoError(windowsCodeFromErrno(error));
    }
    if (S_ISDIR(info.st_mode)) {
        sys::close(fd);
        throw AppError("Cannot open file " + name);
    }
    std::string content;
    // One allocation of the right size instead of a chain of growing copies; the loop still reads
    // until the end, so a file that grows meanwhile is read whole.
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = sys::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            sys::close(fd);
            throw IoError(windowsCodeFromErrno(error));
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (sys::close(fd) != 0)
        throw IoError(windowsCodeFromErrno(errno));
    return content;
}

void replaceWholeFile(const std::string& name, std::string_view bytes) {
    const std::string target = resolveLinks(nativePath(name), name);
    struct stat info {};
    bool exists = false;
    if (sys::stat(target.c_str(), &info) == 0) {
        // Rename would happily replace a file the user may not write; the user's "read-only"
        // must hold, so write permission on the file itself is asked for.
        if (S_ISDIR(info.st_mode) || sys::access(target.c_str(), W_OK) != 0) {
            throw cannotCreate(name);
        }
        exists = true;
    } else if (errno != ENOENT) {
        throw cannotCreate(name);
    }

    const std::string directory = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (directory == "/" ? "" : directory) + "/." + base + ".tmp-" +
                    std::to_string(::getpid()) + "-" + std::to_string(nextTemporaryNumber());
        fd = sys::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            rewriteInPlace(name, target, bytes);
            return;
        }
        throw cannotCreate(name);
    }
    if (exists && sys::fchmod(fd, info.st_mode & 0777) != 0) {
        sys::close(fd);
        sys::unlink(temporary.c_str());
        throw cannotCreate(name);
    }
    const bool written = writeAll(fd, bytes) && sys::fsync(fd) == 0;
    const bool closed = sys::close(fd) == 0;
    if (!written || !closed) {
        sys::unlink(temporary.c_str());
        throw AppError(streamWriteError);
    }
    if (sys::rename(temporary.c_str(), target.c_str()) != 0) {
        sys::unlink(temporary.c_str());
        throw cannotCreate(name);
    }
    syncDirectory(directory);
}

#endif

}  // namespace quorvel
