/*
 * Checks setup names, turns them into paths under the setups folder and finds the setups on disk.
 * A typed name is converted from UTF-8 first and judged afterwards, and the folder listing applies
 * the same judgement to each file's stem. Lookup builds on that listing, so a search reads the
 * folder again. Nothing is cached here.
 */
#include "settings/setups.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/file_listing.h"
#include "platform/folder_steps.h"
#include "platform/paths.h"
#include "platform/text_files.h"
#include "platform/windows_1252.h"

namespace quorvel {

namespace {

// Must stay lower case, because endsWithExtension compares it with a folded tail.
constexpr std::string_view kExtension = ".qvl";
// Characters Windows refuses in a file name.
constexpr std::string_view kForbidden = "/\\:*?\"<>|";

bool isControl(unsigned char byte) {
    // The C0 controls, DEL, and the five bytes Windows-1252 leaves undefined, which stand for
    // C1 controls.
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

std::string folded(std::string_view text) {
    std::string key(text);
    std::transform(key.begin(), key.end(), key.begin(), lowerWindows1252);
    return key;
}

bool endsWithExtension(std::string_view fileName) {
    // The strict size test keeps a file named just ".qvl" out, as its setup name would be empty.
    // "Duel.QVL" has 8 bytes, and its last 4 fold to ".qvl", so it matches.
    return fileName.size() > kExtension.size() &&
           folded(fileName.substr(fileName.size() - kExtension.size())) == kExtension;
}

}  // namespace

std::string setupNameRefusal(std::string_view name) {
    if (name.empty())
        return "A setup name needs at least one character.";
    if (name.size() > kSetupNameMaxLength)
        return "A setup name has at most 40 characters; this one has " +
               std::to_string(name.size()) + ".";
    if (name == "." || name == "..")
        return "A setup name cannot be \".\" or \"..\".";
    for (const char c : name) {
        if (kForbidden.find(c) != std::string_view::npos)
            return std::string("A setup name cannot hold ") + c +
                   " (none of / \\ : * ? \" < > | can be used).";
        if (isControl(static_cast<unsigned char>(c)))
            return "A setup name cannot hold a control character.";
    }
    return {};
}

TypedSetupName readTypedSetupName(std::string_view typedUtf8) {
    bool exact = false;
    // Conversion comes before the length check, which counts bytes: 40 typed "é" are 80 bytes in
    // UTF-8 but 40 in Windows-1252, and pass.
    std::string name = windows1252FromUtf8(typedUtf8, &exact);
    if (!exact)
        return {{},
                "A setup name can hold only the letters and signs of Western European text "
                "(Windows-1252)."};
    std::string refusal = setupNameRefusal(name);
    if (!refusal.empty())
        return {{}, std::move(refusal)};
    return {std::move(name), {}};
}

// Joins without checking, so the name must already have passed setupNameRefusal.
std::string setupFileName(std::string_view name) {
    return std::string(kSetupsFolder) + std::string(nativeSeparator()) + std::string(name) +
           std::string(kExtension);
}

std::vector<std::string> listSetups() {
    std::vector<std::string> names;
    for (const std::string& file : listFileNames(kSetupsFolder)) {
        if (!endsWithExtension(file))
            continue;
        std::string name = file.substr(0, file.size() - kExtension.size());
        if (setupNameRefusal(name).empty())
            names.push_back(std::move(name));
    }
    // The exact bytes break ties, so "Duel" and "duel", which can both exist on Linux, keep a
    // fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string foldedA = folded(a);
        const std::string foldedB = folded(b);
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
    return names;
}

std::optional<std::string> findSetup(std::string_view name) {
    if (!setupNameRefusal(name).empty())
        return std::nullopt;
    const std::string wanted = folded(name);
    const std::vector<std::string> names = listSetups();
    // The name as written first, as the file system looks it up.
    if (std::find(names.begin(), names.end(), name) != names.end())
        return std::string(name);
    // With "Duel" and "duel" on disk, "DUEL" finds "Duel", the first in sorted order.
    const auto same = std::find_if(names.begin(), names.end(), [&wanted](const std::string& each) {
        return folded(each) == wanted;
    });
    if (same == names.end())
        return std::nullopt;
    return *same;
}

void prepareSetupsFolder() {
    createFolderIfMissing(kSetupsFolder);
}

// Takes the spelling as given. Where file names are case-sensitive, pass the name findSetup
// returned.
void deleteSetupFile(std::string_view name) {
    removeFile(setupFileName(name));
}

}  // namespace quorvel
