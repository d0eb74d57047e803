/*
 * Keeps a short list of folders in a text file and in memory. Loading parses the text and then
 * drops folders that are gone; withChosenDirectory reorders a list without touching the file;
 * saving replaces the file whole. Parsing and choosing both strip trailing separators, so each
 * compares one spelling. An empty file name means there is nowhere to keep the list: loading then
 * yields nothing, while saving throws.
 */
#include "ui/recent_directories.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/app_error.h"
#include "platform/paths.h"
#include "platform/text_files.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) {
    return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}

// One spelling per directory, so that "/games/Kingpin/" and "/games/Kingpin" are one entry.
std::string plainSpelling(std::string dir) {
    // The size test keeps the root: "/games//" becomes "/games", but "/" stays "/" instead of
    // turning empty.
    while (dir.size() > 1 && isSeparator(dir.back()))
        dir.pop_back();
    return dir;
}

bool holdsLineEnd(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::string recentDirectoriesFile(const char* xdgConfigHome, const char* home) {
    // The base directory rules ignore a relative XDG_CONFIG_HOME; a relative HOME would name
    // another folder once the game directory is entered.
    if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute())
        return (fs::path(xdgConfigHome) / "quorvel" / "recent").string();
    if (home != nullptr && fs::path(home).is_absolute())
        return (fs::path(home) / ".config" / "quorvel" / "recent").string();
    return {};
}

std::vector<std::string> parseRecentDirectories(std::string_view text) {
    std::vector<std::string> directories;
    // The limit counts entries kept, not lines read, so blank lines and repeats do not use up
    // places.
    while (!text.empty() && directories.size() < kRecentDirectoriesKept) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // A last line without a line end gives npos: substr has then taken all the rest, and
        // removing the whole text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        line = plainSpelling(line);
        if (std::find(directories.begin(), directories.end(), line) == directories.end())
            directories.push_back(std::move(line));
    }
    return directories;
}

std::vector<std::string> loadRecentDirectories(const std::string& file) {
    if (file.empty())
        return {};
    std::error_code error;
    // symlink_status does not follow a link, so a link to a missing target counts as present and
    // goes on to the read.
    if (!fs::exists(fs::symlink_status(file, error)))
        return {};
    // The file's name is the system's; the text file layer takes the program's text of it.
    std::vector<std::string> directories =
        parseRecentDirectories(readWholeFile(textFromNativePath(file)));
    // Only the returned list shrinks; the file keeps its lines until the next save.
    std::erase_if(directories, [](const std::string& dir) {
        std::error_code ignored;
        return !fs::is_directory(dir, ignored);
    });
    return directories;
}

std::vector<std::string> withChosenDirectory(std::vector<std::string> recent,
                                             const std::string& chosen) {
    const std::string spelling = plainSpelling(chosen);
    // With "/a" and "/b" kept, choosing "/b/" removes "/b" and puts it back in front: "/b", "/a".
    std::erase_if(recent, [&](const std::string& dir) { return plainSpelling(dir) == spelling; });
    recent.insert(recent.begin(), spelling);
    if (recent.size() > kRecentDirectoriesKept)
        recent.resize(kRecentDirectoriesKept);
    return recent;
}

void saveRecentDirectories(const std::string& file, const std::vector<std::string>& directories) {
    if (file.empty())
        throw AppError(
            "the chosen directory is not remembered: neither XDG_CONFIG_HOME nor HOME is an "
            "absolute path");
    std::error_code error;
    const fs::path folder = fs::path(file).parent_path();
    fs::create_directories(folder, error);
    if (error)
        throw AppError("cannot create the folder " + folder.string() + ": " + error.message());
    std::string text;
    for (const std::string& dir : directories) {
        // Written out, such a name would be read back as two separate entries.
        if (!holdsLineEnd(dir))
            text += dir + "\n";
    }
    replaceWholeFile(textFromNativePath(file), text);
}

}  // namespace quorvel
