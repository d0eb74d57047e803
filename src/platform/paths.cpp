#include "platform/paths.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/name_case.h"
#include "platform/windows_1252.h"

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

#ifdef _WIN32

std::string nativePath(std::string_view windowsStylePath) {
    return std::string(windowsStylePath);
}

std::string textFromNativePath(std::string_view native) {
    return std::string(native);
}

std::string nativeArgument(std::string_view text) {
    return std::string(text);
}

#else

namespace {

// The system paths whose text lost characters: each text with the real bytes it stands for.
// A handful at most (the game directory, the way home of a directory change), for the
// program's lifetime.
std::vector<std::pair<std::string, std::string> >& lossyPaths() {
    static std::vector<std::pair<std::string, std::string> > paths;
    return paths;
}

bool startsWithDirectory(std::string_view path, std::string_view directory) {
    if (!path.starts_with(directory))
        return false;
    return path.size() == directory.size() || path[directory.size()] == '/' ||
           directory.ends_with('/');
}

}  // namespace

std::string nativePath(std::string_view windowsStylePath) {
    const std::string path = withNativeSeparators(windowsStylePath);
    // The longest recorded directory the path starts with: its real bytes, then the rest.
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& entry : lossyPaths()) {
        if (startsWithDirectory(path, entry.first) &&
            (best == nullptr || entry.first.size() > best->first.size())) {
            best = &entry;
        }
    }
    if (best == nullptr)
        return withNameCaseOnDisk(utf8FromWindows1252(path));
    return withNameCaseOnDisk(
        best->second + utf8FromWindows1252(std::string_view(path).substr(best->first.size())));
}

std::string textFromNativePath(std::string_view native) {
    bool exact = true;
    std::string text = windows1252FromUtf8(native, &exact);
    if (!exact) {
        auto& paths = lossyPaths();
        const auto same = std::find_if(paths.begin(), paths.end(),
                                       [&text](const auto& entry) { return entry.first == text; });
        if (same == paths.end()) {
            paths.emplace_back(text, std::string(native));
        } else {
            same->second = std::string(native);  // the directory the system named last wins
        }
    }
    return text;
}

std::string nativeArgument(std::string_view text) {
    return utf8FromWindows1252(text);
}

#endif

}  // namespace quorvel
