#include "platform/file_listing.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/windows_1252.h"

namespace quorvel {

std::vector<std::string> listFileNames(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(nativePath(directory), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
#ifdef _WIN32
        names.push_back(it->path().filename().string());
#else
        // The program names files in Windows-1252; a name it cannot write is one it could not
        // open or hand to the game either, so it is not offered.
        bool exact = false;
        std::string name = windows1252FromUtf8(it->path().filename().string(), &exact);
        if (exact)
            names.push_back(std::move(name));
#endif
    }
    return names;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    // On Windows "\bots" and "D:bots" are not absolute, yet never below the directory either.
    if (directory.empty() || std::filesystem::path(nativePath(name)).has_root_path())
        return name;
    if (directory.ends_with('\\') || directory.ends_with('/'))
        return directory + name;
    return directory + "\\" + name;
}

}  // namespace quorvel
