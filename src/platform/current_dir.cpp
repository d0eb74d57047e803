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

}  // namespace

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

DirectoryGuard::DirectoryGuard()
    : home_(currentDirectory()), uncaught_(std::uncaught_exceptions()) {}

namespace {
void returnTo(const std::string& home, int) {
    changeDirectory(home);
}
void releaseHandle(int) {}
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
int openDirectoryHandle() {
    return sys::open(".", kDirectoryHandleFlags);
}

// A directory deleted meanwhile can still be entered through its handle; that is no way home,
// and the path then tells the user why.
bool enterThroughHandle(int handle) {
    struct stat info {};
    return handle >= 0 && sys::fchdir(handle) == 0 && sys::fstat(handle, &info) == 0 &&
           info.st_nlink > 0;
}

void returnTo(const std::string& home, int handle) {
    if (!enterThroughHandle(handle))
        changeDirectory(home);
}

// Closing a descriptor that was only used to find the directory again cannot lose anything.
void releaseHandle(int handle) {
    if (handle >= 0)
        ::close(handle);
}

}  // namespace

DirectoryGuard::DirectoryGuard()
    : home_(currentDirectory()),
      uncaught_(std::uncaught_exceptions()),
      handle_(openDirectoryHandle()) {}

#endif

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
