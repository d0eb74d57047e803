#include "platform/text_files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/paths.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

const char* const streamWriteError = "Stream write error";

AppError cannotCreate(const std::string& name) {
    return AppError("Cannot create file " + name);
}

// The two halves of a replacement that can fail: getting a file to write (creating, replacing,
// checking the old one) and writing the bytes.
enum class Step { Create, Write };

// How a replacement tells its caller which step failed: by the file texts of a whole-file write
// or by the system code of the step.
class ReplaceFailure {
public:
    ReplaceFailure(const std::string& name, bool systemCodes)
        : name_(name), systemCodes_(systemCodes) {}

    // `error` is the errno (POSIX) or the last-error code (Windows) of the failed step;
    // `native` the file it concerns.
    [[noreturn]] void raise(Step step, int error, const std::string& native) const;

private:
    const std::string& name_;
    bool systemCodes_;
};

// Temporary names beside the target only need to be unique within this process; a left-over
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
// does not exist yet. Any other failure to look is the system's last error, left for the caller:
// taken for "no link", it would have a save replace the link itself.
std::optional<std::wstring> finalPath(const std::wstring& name) {
    const HANDLE probe =
        sys::createFile(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return name;
        return std::nullopt;
    }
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

namespace {

std::optional<std::string> readRegularFile(const std::string& name, std::size_t limit) {
    const HANDLE file = sys::createFile(sys::widen(name), GENERIC_READ, FILE_SHARE_READ,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        throw AppError("Cannot open file " + name);
    // A pipe or a device would be read until it ends, which may be never.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        throw AppError("Cannot open file " + name);
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) > limit) {
        ::CloseHandle(file);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    while (content.size() <= limit) {
        const std::size_t room = limit - content.size() + 1;
        const DWORD want = room < sizeof buffer ? static_cast<DWORD>(room) : DWORD{sizeof buffer};
        DWORD got = 0;
        if (!sys::readFile(file, buffer, want, &got)) {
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
    if (content.size() > limit)
        return std::nullopt;
    return content;
}

}  // namespace

void ReplaceFailure::raise(Step step, int error, const std::string&) const {
    if (systemCodes_)
        throw IoError(error);
    if (step == Step::Write)
        throw AppError(streamWriteError);
    throw cannotCreate(name_);
}

std::string readWholeFile(const std::string& name) {
    return *readRegularFile(name, std::string::npos - 1);
}

std::optional<std::string> readWholeFileUpTo(const std::string& name, std::size_t limit) {
    return readRegularFile(name, limit);
}

namespace {

int lastError() {
    return static_cast<int>(::GetLastError());
}

// The process id in a temporary name of a replacement of `base` ("<base>.tmp-<pid>-<n>"), or 0
// when `entry` is none.
DWORD ownerOfTemporary(std::wstring_view entry, const std::wstring& base) {
    const std::wstring prefix = base + L".tmp-";
    if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix)
        return 0;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find(L'-');
    if (dash == 0 || dash == std::wstring_view::npos || dash > 9 || dash + 1 == entry.size())
        return 0;
    const auto digits = [](std::wstring_view text) {
        return text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    if (!digits(entry.substr(0, dash)) || !digits(entry.substr(dash + 1)))
        return 0;
    return static_cast<DWORD>(std::stoul(std::wstring(entry.substr(0, dash))));
}

// A process that no longer runs. One that may not be opened (another user's) runs for this
// purpose; only "no such process" or a process that has ended counts.
bool processEnded(DWORD pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Removes the temporary files that replacements of `target` left when they were killed or the
// machine went down. Tidying is a courtesy to the user: the replacement does not depend on it,
// so a folder that cannot be listed, or a left-over that cannot be removed, is left as it is.
void removeAbandonedTemporaries(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    const std::wstring base = slash == std::wstring::npos ? target : target.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE search = sys::findFirstFile(target + L".tmp-*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> abandoned;
    const DWORD self = ::GetCurrentProcessId();
    do {
        const DWORD owner = ownerOfTemporary(found.cFileName, base);
        if (owner != 0 && owner != self && processEnded(owner))
            abandoned.push_back(folder + found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::wstring& entry : abandoned)
        sys::deleteFile(entry);
}

void replaceFile(const std::string& name, std::string_view bytes, const ReplaceFailure& failure) {
    const std::optional<std::wstring> resolved = finalPath(sys::widen(name));
    if (!resolved)
        failure.raise(Step::Create, lastError(), name);
    const std::wstring target = *resolved;
    const DWORD attributes = sys::getFileAttributes(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            failure.raise(Step::Create, static_cast<int>(error), name);
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        failure.raise(Step::Create, ERROR_ACCESS_DENIED, name);
    }

    removeAbandonedTemporaries(target);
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
        failure.raise(Step::Create, lastError(), name);

    int error = 0;
    if (!writeAll(file, bytes) || !sys::flushFile(file))
        error = lastError();
    if (!sys::closeHandle(file) && error == 0)
        error = lastError();
    if (error != 0) {
        sys::deleteFile(temporary);
        failure.raise(Step::Write, error, name);
    }
    // Another program (a virus scanner, an indexer) may hold the target for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (sys::moveFileReplacing(temporary, target))
            return;
        error = lastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
            error != ERROR_LOCK_VIOLATION) {
            break;
        }
        ::Sleep(50);
    }
    sys::deleteFile(temporary);
    failure.raise(Step::Create, error, name);
}

}  // namespace

#else

namespace {

[[noreturn]] void throwErrno(const std::string& native) {
    throw IoError(windowsCodeFromErrno(errno, native));
}

// Writes all of `bytes`; false (errno set) when the write stops part-way.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = sys::write(fd, bytes.data(), bytes.size());
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// As writeAll, from the start of the file whatever the file position.
bool writeAllFromStart(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t written = sys::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Reads from `fd` until its end or until more than `limit` bytes are in; false (errno set) when
// a read fails. `content` may then hold limit + 1 bytes, never more.
bool readUpTo(int fd, std::size_t limit, std::string& content) {
    char buffer[65536];
    while (content.size() <= limit) {
        const std::size_t room = limit - content.size() + 1;
        const ssize_t got = sys::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(got));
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
std::string resolveLinks(std::string path, const ReplaceFailure& failure) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (sys::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return path;  // the checks that follow tell
            failure.raise(Step::Create, errno, path);
        }
        if (!S_ISLNK(info.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = sys::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            failure.raise(Step::Create, errno, path);
        if (static_cast<std::size_t>(length) >= link.size())
            failure.raise(Step::Create, ENAMETOOLONG, path);
        link.resize(static_cast<std::size_t>(length));
        if (link.empty())
            failure.raise(Step::Create, ENOENT, path);
        if (link.front() != '/' && path.find('/') != std::string::npos) {
            link = path.substr(0, path.rfind('/') + 1) + link;
        }
        path = link;
    }
    failure.raise(Step::Create, ELOOP, path);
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

const char* const kTemporaryMark = ".tmp-";

// The temporary name of a replacement of `base`: "." + base + ".tmp-<pid>-<n>".
std::string temporaryName(const std::string& base, pid_t pid, unsigned number) {
    return "." + base + kTemporaryMark + std::to_string(pid) + "-" + std::to_string(number);
}

// The process id in a temporary name of a replacement of `base`, or 0 when `entry` is none.
pid_t ownerOfTemporary(std::string_view entry, const std::string& base) {
    const std::string prefix = "." + base + kTemporaryMark;
    if (!entry.starts_with(prefix))
        return 0;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == entry.size())
        return 0;
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(entry.substr(0, dash)) || !digits(entry.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(entry.substr(0, dash))));
}

// A process that no longer runs: only "no such process" counts, so one of another user (EPERM)
// is running for this purpose.
bool processEnded(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that replacements of `base` in `directory` left when they were
// killed or the machine went down. Tidying is a courtesy to the user: the replacement does not
// depend on it, so a folder that cannot be listed, or a left-over that cannot be removed, is left
// as it is and the save goes on.
void removeAbandonedTemporaries(const std::string& directory, const std::string& base) {
    DIR* listing = sys::opendir(directory.c_str());
    if (listing == nullptr)
        return;
    std::vector<std::string> abandoned;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = ownerOfTemporary(entry->d_name, base);
        if (owner > 0 && owner != self && processEnded(owner))
            abandoned.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    for (const std::string& entry : abandoned)
        sys::unlink((prefix + entry).c_str());
}

// The new file takes the old one's owner and group. Only root may give a file away; a user
// may still give it a group of theirs. What the system refuses (EPERM) stays the saving user's,
// as it is for every new file; any other failure is one.
bool keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return true;
    if (sys::fchown(fd, old.st_uid, old.st_gid) == 0)
        return true;
    if (errno != EPERM)
        return false;
    return sys::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM;
}

#ifdef __linux__

// The bytes a list or read call of extended attributes gives, asked for its size first and again
// when it grew meanwhile; std::nullopt (errno set) when the call fails.
template <class Call>
std::optional<std::string> sizedRead(Call call) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size <= 0)
            return size == 0 ? std::optional<std::string>(std::string()) : std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;  // errno is ERANGE
}

// The names in a list of extended attributes (each ends in a NUL).
std::vector<std::string> attributeNames(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find('\0', start), list.size());
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

#endif

// Gives the new file `fd` the extended attributes of the old file `old`, its access control list
// among them (the system keeps that as one), and none the old one lacks (one inherited from the
// folder's default list, say). False when any cannot be copied or dropped: the caller then keeps
// the old file and writes it where it is, so nothing of it is lost.
bool sameExtendedAttributes([[maybe_unused]] const std::string& old, [[maybe_unused]] int fd) {
#ifdef __linux__
    const auto oldList =
        sizedRead([&](char* list, size_t size) { return sys::listxattr(old.c_str(), list, size); });
    if (!oldList)
        return errno == ENOTSUP;  // a file system without them: there is nothing to keep
    const std::vector<std::string> kept = attributeNames(*oldList);
    for (const std::string& key : kept) {
        const auto value = sizedRead([&](char* bytes, size_t size) {
            return sys::getxattr(old.c_str(), key.c_str(), bytes, size);
        });
        if (!value || sys::fsetxattr(fd, key.c_str(), value->data(), value->size()) != 0)
            return false;
    }
    const auto newList =
        sizedRead([&](char* list, size_t size) { return sys::flistxattr(fd, list, size); });
    if (!newList)
        return false;
    for (const std::string& key : attributeNames(*newList)) {
        if (std::find(kept.begin(), kept.end(), key) == kept.end() &&
            sys::fremovexattr(fd, key.c_str()) != 0)
            return false;
    }
#endif
    return true;
}

// The fallback where a new file would not be the same file (a folder that takes no new files, a
// file with more than one name, attributes that cannot be copied, a rename the folder refuses):
// the existing file is rewritten where it is. Its old bytes are read first and written back when
// the new ones cannot all be written, so the file is wholly old or wholly new unless the system
// fails the putting back as well.
void rewriteInPlace(const std::string& target, std::string_view bytes,
                    const ReplaceFailure& failure) {
    const int fd = sys::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failure.raise(Step::Create, errno, target);
    std::string old;
    if (!readUpTo(fd, std::string::npos - 1, old)) {
        const int error = errno;
        sys::close(fd);
        failure.raise(Step::Create, error, target);
    }
    const auto size = [](std::size_t length) { return static_cast<off_t>(length); };
    if (!writeAllFromStart(fd, bytes) || sys::ftruncate(fd, size(bytes.size())) != 0 ||
        sys::fsync(fd) != 0) {
        const int error = errno;
        // The write's failure is what the user is told; the putting back is the best the
        // program can still do, and a second failure there has nothing more to undo.
        if (writeAllFromStart(fd, old) && sys::ftruncate(fd, size(old.size())) == 0)
            sys::fsync(fd);
        sys::close(fd);
        failure.raise(Step::Write, error, target);
    }
    if (sys::close(fd) != 0)
        failure.raise(Step::Write, errno, target);
}

std::optional<std::string> readRegularFile(const std::string& name, std::size_t limit) {
    const std::string native = nativePath(name);
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
    const int fd = sys::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AppError("Cannot open file " + name);
    struct stat info {};
    if (sys::fstat(fd, &info) != 0) {
        const int error = errno;
        sys::close(fd);
        throw IoError(windowsCodeFromErrno(error));
    }
    if (!S_ISREG(info.st_mode)) {
        sys::close(fd);
        throw AppError("Cannot open file " + name);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        sys::close(fd);
        return std::nullopt;
    }
    std::string content;
    // One allocation of the right size instead of a chain of growing copies; the loop still reads
    // until the end, so a file that grows meanwhile is read whole (up to the limit).
    content.reserve(static_cast<std::size_t>(info.st_size));
    if (!readUpTo(fd, limit, content)) {
        const int error = errno;
        sys::close(fd);
        throw IoError(windowsCodeFromErrno(error));
    }
    if (sys::close(fd) != 0)
        throw IoError(windowsCodeFromErrno(errno));
    if (content.size() > limit)
        return std::nullopt;
    return content;
}

void replaceFile(const std::string& name, std::string_view bytes, const ReplaceFailure& failure) {
    const std::string target = resolveLinks(nativePath(name), failure);
    struct stat info {};
    bool exists = false;
    if (sys::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            failure.raise(Step::Create, EISDIR, target);
        // A FIFO or a device would take the bytes somewhere else, or block the save.
        if (!S_ISREG(info.st_mode))
            failure.raise(Step::Create, EACCES, target);
        // A file without any write bit is read-only for everybody, root included, as the
        // read-only attribute is on Windows; rename would replace it all the same. Otherwise
        // the system decides whether this user may write it.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            failure.raise(Step::Create, EACCES, target);
        if (sys::access(target.c_str(), W_OK) != 0)
            failure.raise(Step::Create, errno, target);
        exists = true;
    } else if (errno != ENOENT) {
        failure.raise(Step::Create, errno, target);
    }

    const std::string directory = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    const std::string folder = directory == "/" ? "" : directory;
    removeAbandonedTemporaries(directory, base);
    if (exists && info.st_nlink > 1) {
        // Another name shares this file: a new file would leave that name with the old text.
        rewriteInPlace(target, bytes, failure);
        return;
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/" + temporaryName(base, ::getpid(), nextTemporaryNumber());
        fd = sys::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            rewriteInPlace(target, bytes, failure);
            return;
        }
        failure.raise(Step::Create, errno, target);
    }
    if (exists && (!keepOwner(fd, info) || sys::fchmod(fd, info.st_mode & 0777) != 0)) {
        const int error = errno;
        sys::close(fd);
        sys::unlink(temporary.c_str());
        failure.raise(Step::Create, error, target);
    }
    if (exists && !sameExtendedAttributes(target, fd)) {
        sys::close(fd);
        sys::unlink(temporary.c_str());
        rewriteInPlace(target, bytes, failure);
        return;
    }
    int error = 0;
    if (!writeAll(fd, bytes) || sys::fsync(fd) != 0)
        error = errno;
    if (sys::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        sys::unlink(temporary.c_str());
        failure.raise(Step::Write, error, target);
    }
    if (sys::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        sys::unlink(temporary.c_str());
        // A folder with the sticky bit lets only the file's or the folder's owner replace the
        // file; whoever may write it may still write it where it is.
        if (exists && (error == EACCES || error == EPERM)) {
            rewriteInPlace(target, bytes, failure);
            return;
        }
        failure.raise(Step::Create, error, target);
    }
    syncDirectory(directory);
}

}  // namespace

void ReplaceFailure::raise(Step step, int error, const std::string& native) const {
    if (systemCodes_)
        throw IoError(windowsCodeFromErrno(error, native));
    if (step == Step::Write)
        throw AppError(streamWriteError);
    throw cannotCreate(name_);
}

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
    return *readRegularFile(name, std::string::npos - 1);
}

std::optional<std::string> readWholeFileUpTo(const std::string& name, std::size_t limit) {
    return readRegularFile(name, limit);
}

#endif

void replaceWholeFile(const std::string& name, std::string_view bytes) {
    replaceFile(name, bytes, ReplaceFailure(name, false));
}

void replaceWholeFileReportingCodes(const std::string& name, std::string_view bytes) {
    replaceFile(name, bytes, ReplaceFailure(name, true));
}

}  // namespace quorvel
