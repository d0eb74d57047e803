#pragma once
// What makes a folder a Kingpin directory, for a start without one named: the game's program, its
// main folder, or a settings file of ours, whatever the letter case of their names.

#include <string>

namespace quorvel {

// True when `dir` holds kingpin.exe (a file), main (a folder) or Quorvel.qvl (a file), names
// matched without regard to letter case. False for a folder that cannot be read or is none.
bool isGameDirectory(const std::string& dir);

// Why `dir` cannot be taken as the game directory, one line naming it; "" when it can.
std::string gameDirectoryRefusal(const std::string& dir);

}  // namespace quorvel
