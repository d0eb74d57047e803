/*
 * Decides by byte tests, without any shared state, whether a text reaches the game unchanged. The
 * check functions turn a refusal into an AppError that carries the value, while quotedConsoleValue
 * and gameDirectoryArgument build the form in which a value is written. An empty text passes
 * unless a predicate tests for it itself, as those for listed maps and bot directories do.
 */
#include "settings/game_rules.h"

#include <algorithm>

#include "platform/app_error.h"

namespace quorvel {

namespace {

constexpr char kQuote = '"';
// Longer values are left out of the info string the other players and the server see.
constexpr std::size_t kInfoValueLimit = 64;

bool isPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 126;
}

bool allPrintable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isPrintable);
}

bool holdsAnyOf(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// Trims blanks alone: a tab at an end stays, and gameTakesMapName then refuses it as unprintable.
// The result points into `text`.
std::string_view withoutBlanksAtEnds(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this exit substr would throw for a text of blanks, since npos lies past its end.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string quotedConsoleValue(std::string_view value) {
    std::string text(1, kQuote);
    // For example, a"b comes out as "a'b".
    for (const char ch : value)
        text += ch == kQuote ? '\'' : ch;
    text += kQuote;
    return text;
}

bool gameTakesInfoValue(std::string_view value) {
    // 63 bytes pass and 64 do not. A double quote passes, because quotedConsoleValue rewrites it.
    return value.size() < kInfoValueLimit && allPrintable(value) && !holdsAnyOf(value, "\\;");
}

bool gameTakesMapName(std::string_view map) {
    const std::string_view word = withoutBlanksAtEnds(map);
    const bool oneWord =
        std::all_of(word.begin(), word.end(), [](char c) { return isPrintable(c) && c != ' '; });
    // Tested on the trimmed word, so "  //x" is refused while "a//b" passes.
    return oneWord && !holdsAnyOf(word, ";\"$") && !word.starts_with("//");
}

bool gameStartsListedMap(std::string_view map) {
    // The empty test comes first because front and back need at least one character.
    return !map.empty() && map.front() != ' ' && map.back() != ' ' && gameTakesMapName(map);
}

bool gameTakesBotDirectory(std::string_view directory) {
    // Single blanks inside pass: "my bot" is taken, and gameDirectoryArgument then puts it in
    // quotes.
    return !directory.empty() && directory.size() < kInfoValueLimit && allPrintable(directory) &&
           !holdsAnyOf(directory, "+-\";/\\:$") && directory.find("..") == std::string_view::npos &&
           directory.find("  ") == std::string_view::npos;
}

std::string gameDirectoryArgument(std::string_view directory) {
    if (directory.find(' ') == std::string_view::npos)
        return std::string(directory);
    return std::string(1, kQuote) + std::string(directory) + kQuote;
}

bool staysOneCommand(std::string_view text) {
    return !holdsAnyOf(text, ";\"\r\n");
}

bool staysOnItsLine(std::string_view text) {
    return !holdsAnyOf(text, "\r\n");
}

void checkHostName(const std::string& hostName) {
    if (!gameTakesInfoValue(hostName))
        throw AppError("Invalid host name: " + hostName);
}

void checkPlayerName(const std::string& playerName) {
    if (!gameTakesInfoValue(playerName))
        throw AppError("Invalid player name: " + playerName);
}

void checkMapName(const std::string& map) {
    if (!gameTakesMapName(map))
        throw AppError("Invalid map name: " + map);
}

void checkBotDirectory(const std::string& directory) {
    if (!gameTakesBotDirectory(directory))
        throw AppError("Invalid bot directory: " + directory);
}

}  // namespace quorvel
