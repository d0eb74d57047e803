#pragma once
// The in-memory copy of an INI text file, with the reading, lookup and writing rules the
// settings file has always followed.
//   Reading: lines end at CR LF, lone CR or lone LF; every other byte (NUL included) belongs to
//   its line; nothing is trimmed.
//   Empty lines and lines starting with ";" are dropped, "[name]" starts a section (duplicates
//   kept), other lines are key lines ("name=value"; a line without "=" has no name and is kept),
//   lines before the first section are dropped.
//   Lookup: the first section, then the first key, whose name equals the wanted one ignoring the
//   case of A-Z (other bytes, those above 127 included, must be equal).
//   Writing: a matching line is replaced in place, else the line goes after the section's last
//   line; a missing section is added at the end.
//   Output: "[name]", its lines, one empty line, per section; every line ends with CR LF.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class IniFile {
public:
    // Builds the copy from a file's bytes. Linear in the size of the text.
    static IniFile parse(std::string_view bytes);

    // The value of the first matching key line of the first matching section, if there is one.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    // As read, with `defaultValue` when the section or the key is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Sets `key` to `value` in `section`: the line becomes key + "=" + value.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    // The whole copy as file bytes.
    std::string serialize() const;

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;
    };
    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    std::vector<Section> sections_;
};

}  // namespace quorvel
