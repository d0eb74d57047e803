#pragma once
// Windows matches file names without regard to case, and Wine does the same for a Windows program
// on Linux, so a game copied from a CD may hold KINGPIN.EXE and MAIN/MAPS where the program and
// its settings say kingpin.exe and main\maps. On POSIX the program looks its Windows names up
// the way Wine does.

#include <string>

namespace quorvel {

// `native` (a native POSIX path) as it exists on disk: when it does not exist as written, each
// component is looked up in turn, as written first, else as the entry of its folder that differs
// from it in case only (the first in byte order when several do). From the first component
// without any match on, the path stays as written, so a file about to be created keeps the name
// it was given. Never fails: a folder that cannot be read matches nothing, and the call that then
// uses the path reports what is wrong.
std::string withNameCaseOnDisk(std::string native);

}  // namespace quorvel
