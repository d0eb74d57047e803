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

std::string withNativeSeparators(std::string_view path) {
    std::string native(path);
#ifndef _WIN32
    std::replace(native.begin(), native.end(), '\\', '/');
#endif
    return native;
}

std::string nativePath(std::string_view windowsStylePath) {
    return withNativeSeparators(windowsStylePath);
}

}  // namespace quorvel
