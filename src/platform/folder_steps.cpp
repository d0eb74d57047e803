/*
 * Makes a folder or removes a file with one system call on the name nativePath() gives, and turns
 * a failure into an IoError that carries a Windows error code on POSIX too.
 */
#include "platform/folder_steps.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "platform/app_error.h"
#include "platform/paths.h"

namespace quorvel {

#ifdef _WIN32

void createFolderIfMissing(const std::string& name) {
    if (::CreateDirectoryA(nativePath(name).c_str(), nullptr) == 0) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS)
            throw IoError(static_cast<int>(error));
    }
}

void removeFile(const std::string& name) {
    if (::DeleteFileA(nativePath(name).c_str()) == 0)
        throw IoError(static_cast<int>(::GetLastError()));
}

#else

void createFolderIfMissing(const std::string& name) {
    const std::string native = nativePath(name);
    // The attempt itself is the test: looking first would leave a gap in which another process
    // could make the folder and turn this call into an error.
    if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST)
        throw IoError(windowsCodeFromErrno(errno, native));
}

void removeFile(const std::string& name) {
    const std::string native = nativePath(name);
    if (::unlink(native.c_str()) != 0)
        throw IoError(windowsCodeFromErrno(errno, native));
}

#endif

}  // namespace quorvel
