#include "platform/paths.h"

#include <algorithm>

namespace quorvel {

std::string_view nativeSeparator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

std::string nativePath(std::string_view windowsStylePath) {
    std::string path(windowsStylePath);
#ifndef _WIN32
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

}  // namespace quorvel
