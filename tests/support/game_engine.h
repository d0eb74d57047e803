#pragma once
// A stand-in for what Kingpin's engine makes of the texts it is handed, written from the public
// facts of the Quake II engine it is built on, independent of the program's own rules: tests
// check that what the program hands over reaches the game as the user typed it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test::engine {

using Words = std::vector<std::string>;

// The Windows build's own split of its command line: every byte <= 32 or >= 127 separates
// words; quotes are ordinary bytes.
inline Words commandLineWords(std::string_view commandLine) {
    Words words;
    std::string current;
    bool inWord = false;
    for (const char c : commandLine) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127) {
            if (inWord)
                words.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(current);
    return words;
}

// The words joined again with one blank each and cut into console commands: each "+" starts
// one, which runs to the next "+" or "-", inside a word too. One command per line.
inline std::string lateCommands(const Words& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : " ") + words[i];
    std::string commands;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '+')
            continue;
        const std::size_t end = text.find_first_of("+-", i + 1);
        commands += text.substr(i + 1, end == std::string::npos ? end : end - i - 1) + "\n";
        i = (end == std::string::npos ? text.size() : end) - 1;
    }
    return commands;
}

// A console byte is a separator when it is <= 32 as a signed char, bytes >= 128 too.
inline bool isConsoleBlank(char c) {
    return static_cast<signed char>(c) <= ' ';
}

// One word at `at`, as the console's parser reads it; nullopt at the end of the text or of the
// line's words (a "//" comment).
inline std::optional<std::string> parseWord(std::string_view text, std::size_t& at) {
    while (at < text.size() && isConsoleBlank(text[at]))
        ++at;
    if (at >= text.size())
        return std::nullopt;
    if (text.substr(at, 2) == "//") {
        at = text.size();
        return std::nullopt;
    }
    std::string word;
    if (text[at] == '"') {
        ++at;
        while (at < text.size() && text[at] != '"')
            word += text[at++];
        if (at < text.size())
            ++at;
        return word;
    }
    while (at < text.size() && !isConsoleBlank(text[at]))
        word += text[at++];
    return word;
}

// A console command's words: "$name" outside quotes replaced by the (here always empty) value of
// the variable `name`; a line with a quote left open is dropped.
inline std::optional<Words> commandWords(std::string line) {
    bool inQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            inQuote = !inQuote;
        if (inQuote || line[i] != '$')
            continue;
        std::size_t after = i + 1;
        if (!parseWord(line, after))
            continue;
        line.erase(i, after - i);
        --i;
    }
    if (inQuote)
        return std::nullopt;
    Words words;
    std::size_t at = 0;
    while (const std::optional<std::string> word = parseWord(line, at))
        words.push_back(*word);
    return words;
}

// A script (or the command line's commands) as the console runs it: commands end at a line
// break and at a ";" outside quotes; each command's words, empty commands left out.
inline std::vector<Words> consoleCommands(std::string_view script) {
    std::vector<Words> commands;
    std::size_t start = 0;
    while (start < script.size()) {
        int quotes = 0;
        std::size_t end = start;
        for (; end < script.size(); ++end) {
            if (script[end] == '"')
                ++quotes;
            if ((quotes % 2 == 0 && script[end] == ';') || script[end] == '\n')
                break;
        }
        if (std::optional<Words> words =
                commandWords(std::string(script.substr(start, end - start)));
            words && !words->empty()) {
            commands.push_back(*words);
        }
        start = end + 1;
    }
    return commands;
}

// What an info value (host name, player name, game directory) becomes in the info string:
// nullopt when the game refuses it or leaves it out.
inline std::optional<std::string> infoValue(std::string_view value) {
    if (value.find_first_of("\\\";") != std::string_view::npos || value.size() >= 64)
        return std::nullopt;
    std::string kept;
    for (const char c : value) {
        const auto seven = static_cast<unsigned char>(c) & 127U;
        if (seven >= 32 && seven < 127)
            kept += static_cast<char>(seven);
    }
    return kept;
}

// The game directory the game takes from "game <value>": nullopt when it refuses the name.
inline std::optional<std::string> gameDirectory(std::string_view value) {
    if (value.find("..") != std::string_view::npos ||
        value.find_first_of("/\\:") != std::string_view::npos) {
        return std::nullopt;
    }
    return infoValue(value);
}

}  // namespace quorvel::test::engine
