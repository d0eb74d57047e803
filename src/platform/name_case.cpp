#include "platform/name_case.h"

#ifndef _WIN32

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/windows_1252.h"

namespace quorvel {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

// The key two names that differ in case only share. A name with a Windows-1252 form is folded in
// it; any other (Cyrillic, say, or bytes that are no UTF-8) in its ASCII letters only.
std::string caseKey(std::string_view name) {
    bool exact = false;
    std::string key = windows1252FromUtf8(name, &exact);
    if (exact) {
        std::transform(key.begin(), key.end(), key.begin(), lowerWindows1252);
        return "w" + key;
    }
    key.assign(name);
    std::transform(key.begin(), key.end(), key.begin(), lowerAscii);
    return "u" + key;
}

bool existsAsWritten(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name differs from `name` in case only, the first in byte order.
std::optional<std::string> entryMatching(const std::string& folder, std::string_view name) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return std::nullopt;
    const std::string wanted = caseKey(name);
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view found = entry->d_name;
        if (found == "." || found == "..")
            continue;
        if (caseKey(found) == wanted && (!best || found < *best))
            best = std::string(found);
    }
    ::closedir(listing);
    return best;
}

}  // namespace

std::string withNameCaseOnDisk(std::string native) {
    if (native.empty() || existsAsWritten(native))
        return native;
    std::string path = native.front() == '/' ? "/" : "";
    std::size_t start = path.size();
    while (start < native.size()) {
        std::size_t end = native.find('/', start);
        if (end == std::string::npos)
            end = native.size();
        const std::string_view component = std::string_view(native).substr(start, end - start);
        const std::string candidate = path + std::string(component);
        if (component.empty() || component == "." || component == ".." ||
            existsAsWritten(candidate)) {
            path = candidate;
        } else if (errno != ENOENT) {
            return native;  // a look that failed says nothing of the case
        } else if (const auto entry = entryMatching(path, component)) {
            path += *entry;
        } else {
            // Nothing below a missing component exists: the rest stays as written.
            return path + native.substr(start);
        }
        if (end < native.size())
            path += '/';
        start = end + 1;
    }
    return path;
}

}  // namespace quorvel

#else

namespace quorvel {

std::string withNameCaseOnDisk(std::string native) {
    return native;  // the system itself matches names without regard to case
}

}  // namespace quorvel

#endif
