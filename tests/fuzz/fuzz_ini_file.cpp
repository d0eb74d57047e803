// The INI engine on any bytes, used the way a start-up load followed by a Launch save uses it:
// every key of the settings file is looked up, then written back (texts as read, numbers as
// decimal, switches as "0" or "1"), then the copy is serialised.
//
// What must hold, beyond "no crash, no hang, no sanitizer report":
//   1. every section header and every key line the reading rules keep, and that is not the line
//      the program owns for one of its keys, comes out of the save, in the same order;
//   2. the output holds nothing else but the program's own key lines;
//   3. reading the output gives back each value the save wrote;
//   4. the output is a fixed point: parsing and serialising it again changes nothing.
// The expected lines come from a small reader written here from the file format's rules, not
// from the engine.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/integer_text.h"
#include "settings/ini_file.h"

namespace {

enum class Kind { Text, Number, Switch };

struct Key {
    std::string_view section;
    std::string_view name;
    std::string_view defaultValue;
    Kind kind;
};

constexpr Key kKeys[] = {
    {"Bot Settings", "CurrentBot", "kraze", Kind::Text},
    {"Bot Settings", "KrazePfad", "kraze", Kind::Text},
    {"Bot Settings", "CNPfad", "cnbot", Kind::Text},
    {"Bot Settings", "DefFile", "bot.def", Kind::Text},
    {"Game Settings", "Hostname", "Kingpin Host", Kind::Text},
    {"Game Settings", "DMType", "deathmatch 1", Kind::Text},
    {"Game Settings", "MaxClients", "16", Kind::Number},
    {"Game Settings", "LMSFrag", "5", Kind::Number},
    {"Game Settings", "LMSTime", "30", Kind::Number},
    {"Game Settings", "DMTime", "30", Kind::Number},
    {"Game Settings", "DMFrag", "50", Kind::Number},
    {"Game Settings", "Cashlimit", "1000", Kind::Number},
    {"Game Settings", "RealMode", "0", Kind::Switch},
    {"Game Settings", "Cheats", "0", Kind::Switch},
    {"Game Settings", "BotSkill", "4", Kind::Number},
    {"Player Settings", "PlayerName", "Player", Kind::Text},
    {"Player Settings", "Hand", "0", Kind::Number},
    {"Player Settings", "Crosshair", "1", Kind::Number},
    {"Map Settings", "Map", "kpdm1", Kind::Text},
    {"DM Flags", "AllowHealth", "0", Kind::Switch},
    {"DM Flags", "AllowArmor", "0", Kind::Switch},
    {"DM Flags", "WeaponsStay", "0", Kind::Switch},
    {"DM Flags", "ForceRespawn", "0", Kind::Switch},
    {"DM Flags", "SpawnFarthest", "0", Kind::Switch},
    {"DM Flags", "InfiniteAmmo", "0", Kind::Switch},
    {"DM Flags", "FallingDamage", "0", Kind::Switch},
    {"DM Flags", "AutoAssignTeams", "0", Kind::Switch},
    {"DM Flags", "TeamplayByModel", "0", Kind::Switch},
    {"DM Flags", "FriendlyDamage", "0", Kind::Switch},
    {"DM Flags", "SameMap", "0", Kind::Switch},
    {"DM Flags", "AllowExit", "0", Kind::Switch},
    {"DM Flags", "FixedFOV", "0", Kind::Switch},
};

[[noreturn]] void broken(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "invariant broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The lines of a text: split at CR LF, lone CR and lone LF; a NUL is a byte like any other.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += ch;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

bool isHeader(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

struct Kept {
    std::string line;
    bool owned = false;
};

// The lines a load keeps, in order, with the lines the program owns marked: in the first section
// of each of its section names, the first line of each of its keys.
std::vector<Kept> keptLines(std::string_view text) {
    std::vector<Kept> kept;
    std::vector<std::string> sectionsSeen;
    bool inSection = false;
    bool ownerSection = false;
    std::string section;
    std::vector<std::string> keysSeen;
    for (const std::string& line : splitLines(text)) {
        if (line.empty() || line.front() == ';')
            continue;
        if (isHeader(line)) {
            section = line.substr(1, line.size() - 2);
            inSection = true;
            ownerSection = true;
            for (const std::string& seen : sectionsSeen) {
                if (sameIgnoringCase(seen, section))
                    ownerSection = false;
            }
            sectionsSeen.push_back(section);
            keysSeen.clear();
            kept.push_back({line, false});
            continue;
        }
        if (!inSection)
            continue;
        Kept entry{line, false};
        const std::size_t equals = line.find('=');
        if (ownerSection && equals != std::string::npos) {
            const std::string name = line.substr(0, equals);
            bool first = true;
            for (const std::string& seen : keysSeen) {
                if (sameIgnoringCase(seen, name))
                    first = false;
            }
            if (first) {
                keysSeen.push_back(name);
                for (const Key& key : kKeys) {
                    if (sameIgnoringCase(key.section, section) &&
                        sameIgnoringCase(key.name, name)) {
                        entry.owned = true;
                    }
                }
            }
        }
        kept.push_back(entry);
    }
    return kept;
}

std::string savedValue(const Key& key, const std::string& loaded) {
    switch (key.kind) {
        case Kind::Text:
            return loaded;
        case Kind::Number: {
            const auto number = quorvel::forms::tryParseInteger(loaded);
            return quorvel::forms::formatInteger(number.value_or(0));
        }
        case Kind::Switch:
            return loaded == "1" ? "1" : "0";
    }
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    quorvel::IniFile file = quorvel::IniFile::parse(input);
    std::vector<std::string> written;
    for (const Key& key : kKeys) {
        written.push_back(
            savedValue(key, file.readString(key.section, key.name, key.defaultValue)));
    }
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        file.writeString(kKeys[i].section, kKeys[i].name, written[i]);
    }
    const std::string output = file.serialize();
    std::vector<std::string> ownLines;
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        ownLines.push_back(std::string(kKeys[i].name) + "=" + written[i]);
    }

    // 1 and 2: the kept, unowned lines are the output's lines once the program's own key lines
    // and the empty line closing each section are taken out.
    const std::vector<Kept> kept = keptLines(input);
    std::vector<std::string> expected;
    for (const Kept& entry : kept) {
        if (!entry.owned)
            expected.push_back(entry.line);
    }
    // Sections the input lacks are added by the save, headed as the program spells them.
    std::vector<std::string> addedHeaders;
    for (const Key& key : kKeys) {
        bool present = false;
        for (const Kept& entry : kept) {
            if (isHeader(entry.line) &&
                sameIgnoringCase(std::string_view(entry.line).substr(1, entry.line.size() - 2),
                                 key.section)) {
                present = true;
            }
        }
        if (!present)
            addedHeaders.push_back("[" + std::string(key.section) + "]");
    }
    std::vector<std::string> rest;
    for (const std::string& line : splitLines(output)) {
        if (line.empty())
            continue;
        bool programLine = false;
        for (const std::string& header : addedHeaders) {
            if (line == header)
                programLine = true;
        }
        for (const std::string& own : ownLines) {
            if (line == own)
                programLine = true;
        }
        if (!programLine)
            rest.push_back(line);
    }
    // A kept line may itself read exactly like one of the program's lines (a second
    // "Cheats=0" in another section); drop those from the expectation the same way.
    std::vector<std::string> expectedRest;
    for (const std::string& line : expected) {
        bool programLine = false;
        for (const std::string& own : ownLines) {
            if (line == own)
                programLine = true;
        }
        if (!programLine)
            expectedRest.push_back(line);
    }
    if (rest != expectedRest)
        broken("a kept line was lost, moved or added", output);

    // Every line of the output ends with CR LF, the last one included.
    if (!output.empty() && !output.ends_with("\r\n"))
        broken("output does not end with CR LF");

    // 3: the values come back.
    const quorvel::IniFile reread = quorvel::IniFile::parse(output);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const auto value = reread.read(kKeys[i].section, kKeys[i].name);
        if (!value || *value != written[i])
            broken("a saved value does not read back", kKeys[i].name);
    }

    // 4: fixed point.
    if (reread.serialize() != output)
        broken("a second parse and serialise changed the output");
    return 0;
}
