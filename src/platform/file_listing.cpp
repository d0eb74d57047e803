#include "platform/file_listing.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace quorvel {

std::vector<std::string> listFileNames(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(nativePath(directory), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    return names;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || std::filesystem::path(nativePath(name)).is_absolute())
        return name;
    if (directory.ends_with('\\') || directory.ends_with('/'))
        return directory + name;
    return directory + "\\" + name;
}

}  // namespace quorvel
