/*
 * Turns the bytes of an INI text into sections of raw lines, answers lookups on them and writes
 * them back. Key lines stay whole strings and are split at "=" anew on each lookup, so a line that
 * is not rewritten keeps its exact bytes. Reads and writes share findSection and isKeyLineOf, so a
 * write changes the same line a read would find.
 */
#include "settings/ini_file.h"

#include <cstddef>
#include <utility>

namespace quorvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Written out instead of std::tolower, which depends on the locale and is undefined for most
// negative char values.
char asciiLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Section and key names match ignoring the case of the ASCII letters A-Z only. Bytes above 127
// are compared as they are: which of them are letters depends on a code page the file does not
// name, so "Ä" and "ä" are different names here.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// The name of a key line: the text before its first "=". A line without "=" has none.
std::optional<std::string_view> keyName(std::string_view line) {
    // "a=b=c" has the name "a", and "=x" has an empty name, which differs from having none.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, equals);
}

bool isKeyLineOf(std::string_view line, std::string_view key) {
    const auto name = keyName(line);
    return name && equalsIgnoringCase(*name, key);
}

std::string keyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key);
    line.push_back('=');
    line.append(value);
    return line;
}

}  // namespace

IniFile IniFile::parse(std::string_view bytes) {
    IniFile file;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        const std::string_view line = bytes.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) {
            start = bytes.size();
        } else {
            start = end + 1;
            if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
                ++start;
        }

        if (line.empty() || line.front() == ';')
            continue;
        // "[]" starts a section with an empty name; "[a] " with its trailing blank is no header
        // and is kept as a key line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            file.sections_.push_back(Section{std::string(line.substr(1, line.size() - 2)), {}});
            // Taken anew after each push_back, which may move the sections and leave an older
            // pointer dangling.
            current = &file.sections_.back();
            continue;
        }
        if (current != nullptr)
            current->lines.emplace_back(line);
    }
    return file;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    for (const Section& section : sections_) {
        if (equalsIgnoringCase(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is allowed because the object is not const here.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    const Section* found = findSection(section);
    if (found == nullptr)
        return std::nullopt;
    for (const std::string& line : found->lines) {
        // The matched name is as long as `key`, so the value starts right after it and the "=":
        // for "hand=1" and the key "Hand", substr(5) gives "1".
        if (isKeyLineOf(line, key))
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    if (auto value = read(section, key))
        return std::move(*value);
    return std::string(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = findSection(section);
    if (target == nullptr) {
        sections_.push_back(Section{std::string(section), {}});
        target = &sections_.back();
    }
    for (std::string& line : target->lines) {
        if (isKeyLineOf(line, key)) {
            // The line takes the caller's spelling of the key: "hand=0" becomes "Hand=1".
            line = keyLine(key, value);
            return;
        }
    }
    target->lines.push_back(keyLine(key, value));
}

std::string IniFile::serialize() const {
    std::size_t size = 0;
    for (const Section& section : sections_) {
        // Two brackets and two line ends, the header's own and the empty line's. Section "A" with
        // the line "x=1" takes 7 + 5 = 12 bytes.
        size += section.name.size() + 2 + 2 * kLineEnd.size();
        for (const std::string& line : section.lines)
            size += line.size() + kLineEnd.size();
    }
    std::string out;
    out.reserve(size);
    for (const Section& section : sections_) {
        out.push_back('[');
        out.append(section.name);
        out.push_back(']');
        out.append(kLineEnd);
        for (const std::string& line : section.lines) {
            out.append(line);
            out.append(kLineEnd);
        }
        out.append(kLineEnd);
    }
    return out;
}

}  // namespace quorvel
