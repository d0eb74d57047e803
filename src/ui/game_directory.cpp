/*
 * Decides whether a folder can serve as the game directory by looking through its direct entries
 * for one marker. gameDirectoryRefusal does the search and words the reason; isGameDirectory only
 * asks whether that reason is empty, so the two cannot disagree.
 */
#include "ui/game_directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvel {

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text) {
    // Folds the letters A to Z alone, whatever the locale, so the bytes of a UTF-8 name pass
    // unchanged.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// A marker counts only as the kind of thing it is: a folder called kingpin.exe is no game.
bool isMarker(const fs::directory_entry& entry) {
    std::error_code error;
    const std::string name = lowerCase(entry.path().filename().string());
    if (name == "main")
        return entry.is_directory(error);
    if (name == "kingpin.exe" || name == "quorvel.qvl")
        return entry.exists(error) && !entry.is_directory(error);
    return false;
}

}  // namespace

std::string gameDirectoryRefusal(const std::string& dir) {
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (error || !fs::exists(status))
        return "'" + dir +
               "' cannot be used: " + (error ? error.message() : std::string("it does not exist"));
    if (!fs::is_directory(status))
        return "'" + dir + "' is not a folder";
    // The error_code forms report a failed open or step instead of throwing. Either one ends the
    // loop, so the error has to be tested before the folder is said to hold no marker.
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (isMarker(*it))
            return {};
    }
    if (error)
        return "'" + dir + "' cannot be read: " + error.message();
    return "'" + dir + "' is not a Kingpin directory: it holds no kingpin.exe, main or Quorvel.qvl";
}

bool isGameDirectory(const std::string& dir) {
    return gameDirectoryRefusal(dir).empty();
}

}  // namespace quorvel
