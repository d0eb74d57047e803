#pragma once
// The maps installed for the game, offered by the map box after its own items.

#include <string>
#include <vector>

#include "forms/choice_controls.h"
#include "settings/launch_settings.h"

namespace quorvel {

// The maps a game folder (main, or a bot directory) holds: its "maps" folder's ".bsp" files and
// the "maps/*.bsp" entries of its ".pak" files, as map names without folder or extension, in the
// order found. Missing folders hold none; a pack file that is damaged is passed over.
std::vector<std::string> mapsOfFolder(const std::string& folder);

// The map box's list: `standard` first, as it is, then each found name once (letter case
// ignored, the first spelling kept), sorted ignoring case, none that is one of `standard`.
std::vector<std::string> mapListItems(const std::vector<std::string>& standard,
                                      const std::vector<std::string>& found);

// Keeps the map box's list in step with the maps installed in main and in the bot directory.
// Nothing is read until the list is first needed, so the start never waits for it.
class MapCatalog {
public:
    // `standard`: the box's own items, which always come first.
    explicit MapCatalog(std::vector<std::string> standard);

    // Reads both folders anew and sets the list; the user is about to use it.
    void refresh(forms::ComboBox& MapWahl, const LaunchSettings& settings);
    // After a bot switch or a changed bot directory: once the list has been read, the bot
    // directory's maps follow at once (main's are kept as read).
    void followBot(forms::ComboBox& MapWahl, const LaunchSettings& settings);

private:
    void show(forms::ComboBox& MapWahl) const;

    std::vector<std::string> standard_;
    bool read_ = false;
    std::vector<std::string> mainMaps_;
    std::string botFolder_;
    std::vector<std::string> botMaps_;
};

}  // namespace quorvel
