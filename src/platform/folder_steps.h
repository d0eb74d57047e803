#pragma once
// Making a folder and removing a file, for the program's own files in the game directory.
// Names are the program's ("\" allowed) and resolve against the current directory.

#include <string>

namespace quorvel {

// Makes the folder `name` when nothing of that name exists yet. Something else already there (a
// file, say) is left alone: writing a file into it then fails with the writer's own message.
// Throws IoError with the system code when the folder cannot be made.
void createFolderIfMissing(const std::string& name);

// Removes the file `name` (a symbolic link itself, not its target). Throws IoError with the
// system code: 2 when it is missing, 5 when it may not be removed.
void removeFile(const std::string& name);

}  // namespace quorvel
