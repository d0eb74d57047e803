#include "bots/map_list.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/file_listing.h"
#include "platform/pak_directory.h"
#include "settings/game_rules.h"

namespace quorvel {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           lowered(text.substr(text.size() - ending.size())) == ending;
}

// The map name of a file name "NAME.bsp", or "" when it is none. A map the game would not
// start by that name from a script's map line (a blank, ";", control characters) is no map to
// offer: a Launch would refuse it.
std::string mapName(std::string_view fileName) {
    if (!endsWithIgnoringCase(fileName, ".bsp"))
        return {};
    const std::string_view name = fileName.substr(0, fileName.size() - 4);
    if (!gameStartsListedMap(name))
        return {};
    return std::string(name);
}

// "maps/NAME.bsp" directly in the pack's maps folder.
std::string pakMapName(std::string_view entry) {
    constexpr std::string_view folder = "maps/";
    if (entry.size() <= folder.size() || lowered(entry.substr(0, folder.size())) != folder)
        return {};
    const std::string_view rest = entry.substr(folder.size());
    if (rest.find_first_of("/\\") != std::string_view::npos)
        return {};
    return mapName(rest);
}

std::string botFolderOf(const LaunchSettings& settings) {
    const std::string& directory = botDirectory(settings);
    // An empty name would be the game directory itself, which holds no maps of a bot.
    return directory.empty() ? std::string() : joinPath(settings.KingpinDir, directory);
}

std::string mainFolderOf(const LaunchSettings& settings) {
    return joinPath(settings.KingpinDir, "main");
}

std::vector<std::string> mapsOfBotFolder(const std::string& folder) {
    return folder.empty() ? std::vector<std::string>{} : mapsOfFolder(folder);
}

}  // namespace

std::vector<std::string> mapsOfFolder(const std::string& folder) {
    std::vector<std::string> maps;
    for (const std::string& file : listFileNames(joinPath(folder, "maps"))) {
        if (std::string name = mapName(file); !name.empty())
            maps.push_back(std::move(name));
    }
    std::vector<std::string> paks;
    for (const std::string& file : listFileNames(folder)) {
        if (endsWithIgnoringCase(file, ".pak"))
            paks.push_back(file);
    }
    std::sort(paks.begin(), paks.end());
    for (const std::string& pak : paks) {
        const auto entries = readPakFile(joinPath(folder, pak));
        if (!entries)
            continue;  // damaged or not a pack at all: it offers nothing
        for (const PakEntry& entry : *entries) {
            if (std::string name = pakMapName(entry.name); !name.empty())
                maps.push_back(std::move(name));
        }
    }
    return maps;
}

std::vector<std::string> mapListItems(const std::vector<std::string>& standard,
                                      const std::vector<std::string>& found) {
    std::unordered_set<std::string> seen;
    for (const std::string& item : standard)
        seen.insert(lowered(item));
    // Each name with its lower-case key, so sorting compares keys without making new ones.
    std::vector<std::pair<std::string, std::string>> extra;
    for (const std::string& name : found) {
        std::string key = lowered(name);
        if (seen.insert(key).second)
            extra.emplace_back(std::move(key), name);
    }
    std::sort(extra.begin(), extra.end());
    std::vector<std::string> items = standard;
    items.reserve(items.size() + extra.size());
    for (auto& [key, name] : extra)
        items.push_back(std::move(name));
    return items;
}

MapCatalog::MapCatalog(std::vector<std::string> standard) : standard_(std::move(standard)) {}

void MapCatalog::refresh(forms::ComboBox& MapWahl, const LaunchSettings& settings) {
    mainMaps_ = mapsOfFolder(mainFolderOf(settings));
    botFolder_ = botFolderOf(settings);
    botMaps_ = mapsOfBotFolder(botFolder_);
    read_ = true;
    show(MapWahl);
}

void MapCatalog::followBot(forms::ComboBox& MapWahl, const LaunchSettings& settings) {
    if (!read_)
        return;
    std::string folder = botFolderOf(settings);
    if (folder == botFolder_)
        return;
    botFolder_ = std::move(folder);
    botMaps_ = mapsOfBotFolder(botFolder_);
    show(MapWahl);
}

void MapCatalog::show(forms::ComboBox& MapWahl) const {
    std::vector<std::string> found = mainMaps_;
    found.insert(found.end(), botMaps_.begin(), botMaps_.end());
    MapWahl.setItems(mapListItems(standard_, found));
}

}  // namespace quorvel
