#pragma once
// Named setups: whole settings files of their own, "setups\<name>.qvl" in the game directory,
// written and read exactly as the settings file is. Names are the program's Windows-1252 text;
// on disk they are the system's (UTF-8 on Linux), as every name of the program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr const char* kSetupsFolder = "setups";
inline constexpr std::size_t kSetupNameMaxLength = 40;

// A name as typed (UTF-8): the name it gives, or why it cannot name a setup.
struct TypedSetupName {
    std::string name;     // Windows-1252; empty when refused
    std::string refusal;  // one sentence for the user; empty when the name is fine
};
TypedSetupName readTypedSetupName(std::string_view typedUtf8);

// Why `name` (Windows-1252) cannot name a setup, or "" when it can: 1 to 40 characters, none of
// / \ : * ? " < > |, no control character, not "." or "..", so that the file can be made on
// Windows as on Linux and the setup travels with the game directory.
std::string setupNameRefusal(std::string_view name);

// The setup's file relative to the game directory.
std::string setupFileName(std::string_view name);

// The setups of the current directory: the names of "setups\*.qvl" (any case) that are setup
// names, as the files are named on disk, sorted without regard to case. A missing or unreadable
// folder holds none.
std::vector<std::string> listSetups();

// The name on disk of the setup that `name` stands for (names match without regard to case, as
// file names do), or nothing when there is none.
std::optional<std::string> findSetup(std::string_view name);

// Makes the setups folder when it is missing. Throws IoError.
void prepareSetupsFolder();

// Removes the setup's file. Throws IoError.
void deleteSetupFile(std::string_view name);

}  // namespace quorvel
