#pragma once
// A start outside a game directory, as from the desktop's menu: the player picks the Kingpin
// directory in the desktop's folder chooser before any window of the program opens.

#include <string>

namespace quorvel::qt {

// Where this user's list of the directories last chosen lives; "" when there is no such place.
std::string recentDirectoriesFileOfUser();

// Shows the folder chooser, starting in the newest directory of `recentFile`, until the player
// picks a Kingpin directory or cancels. A folder that is refused, or cannot be entered, gets a
// message box with the reason, then the chooser again. The one picked is entered and put first
// in `recentFile`. Returns false on Cancel, having written nothing.
bool chooseGameDirectory(const std::string& recentFile);

}  // namespace quorvel::qt
