#include "platform/current_dir.h"

#include <cerrno>
#include <exception>
#include <vector>

#include "platform/app_error.h"
#include "platform/paths.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

// Drops a trailing separator except where it is the whole root ("/", "C:\").
std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
        if (path.size() == 3 && path[1] == ':')
            break;
        path.pop_back();
    }
    return path;
}

std::string& recordedStartDirectory() {
    static std::string directory;
    return directory;
}

std::string nativeCurrentDirectory() {
#ifdef _WIN32
    return currentDirectory();
#else
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return buffer.data();
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
#endif
}

}  // namespace

void recordStartDirectory() {
    recordedStartDirectory() = nativeCurrentDirectory();
}

std::string startDirectory() {
    const std::string& recorded = recordedStartDirectory();
    return recorded.empty() ? nativeCurrentDirectory() : recorded;
}

#ifdef _WIN32

std::string currentDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length =
            sys::getCurrentDirectory(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            throw IoError(static_cast<int>(::GetLastError()));
        if (length < buffer.size()) {
            return withoutTrailingSeparator(sys::narrow(std::wstring(buffer.data(), length)));
        }
        buffer.resize(length + 1);
    }
}

void changeDirectory(const std::string& path) {
    if (!sys::setCurrentDirectory(sys::widen(path))) {
        throw IoError(static_cast<int>(::GetLastError()));
    }
}

#else

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (sys::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return withoutTrailingSeparator(textFromNativePath(buffer.data()));
        }
        if (errno != ERANGE)
            throw IoError(windowsCodeFromErrno(errno));
        buffer.resize(buffer.size() * 2);
    }
}

void changeDirectory(const std::string& path) {
    const std::string native = nativePath(path);
    if (sys::chdir(native.c_str()) != 0)
        throw IoError(windowsCodeFromErrno(errno, native));
}

#endif

#ifdef _WIN32

namespace {

// A handle that names the directory without holding it: others may still rename or delete it.
std::intptr_t openDirectoryHandle() {
    const HANDLE handle =
        sys::createFile(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// The directory's path now, as the handle knows it (after a rename too), in the plain form the
// rest of the program shows: without the "\\?\" prefix the system puts before it.
bool enterThroughHandle(std::intptr_t handle) {
    if (handle == -1)
        return false;
    std::wstring path(32768, L'\0');
    const DWORD length = sys::getFinalPathName(reinterpret_cast<HANDLE>(handle), path.data(),
                                               static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return false;
    path.resize(length);
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0)
        path = path.substr(4);
    return sys::setCurrentDirectory(path) != FALSE;
}

// Closing a handle that was only used to find the directory again cannot lose anything.
void releaseHandle(std::intptr_t handle) {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace

#else

namespace {

#ifdef O_PATH
constexpr int kDirectoryHandleFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryHandleFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The handle is a second way back; without it the guard returns by path, so a failure to get one
// costs nothing the user could see.
std::intptr_t openDirectoryHandle() {
    return sys::open(".", kDirectoryHandleFlags);
}

// A directory deleted meanwhile can still be entered through its handle; that is no way home,
// and the path then tells the user why.
bool enterThroughHandle(std::intptr_t handle) {
    struct stat info {};
    const int fd = static_cast<int>(handle);
    return fd >= 0 && sys::fchdir(fd) == 0 && sys::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// Closing a descriptor that was only used to find the directory again cannot lose anything.
void releaseHandle(std::intptr_t handle) {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

}  // namespace

#endif

namespace {

// Through the directory's handle first, so a rename of a directory on the way does not matter;
// by the full path when that fails.
void returnTo(const std::string& home, std::intptr_t handle) {
    if (!enterThroughHandle(handle))
        changeDirectory(home);
}

}  // namespace

DirectoryGuard::DirectoryGuard()
    : home_(currentDirectory()),
      uncaught_(std::uncaught_exceptions()),
      handle_(openDirectoryHandle()) {}

// NOLINTNEXTLINE(bugprone-exception-escape): a failed return is the caller's error to show
DirectoryGuard::~DirectoryGuard() noexcept(false) {
    try {
        returnTo(home_, handle_);
    } catch (const IoError&) {
        releaseHandle(handle_);
        // While another error unwinds the stack, that one is what the user must see; throwing a
        // second one here would end the program.
        if (std::uncaught_exceptions() > uncaught_)
            return;
        throw;
    }
    releaseHandle(handle_);
}

}  // namespace quorvel
