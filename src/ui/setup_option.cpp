/*
 * Turns the argument of --setup into either a setup's name or a reason for refusing it. The typed
 * name is checked first, and only an accepted one is looked up.
 */
#include "ui/setup_option.h"

#include <optional>

#include "platform/current_dir.h"
#include "platform/paths.h"
#include "settings/setups.h"

namespace quorvel {

CommandLineSetup findCommandLineSetup(const std::string& argument) {
#ifdef _WIN32
    // The system hands the arguments over in the program's own code page already.
    const TypedSetupName typed{argument, setupNameRefusal(argument)};
#else
    const TypedSetupName typed = readTypedSetupName(argument);
#endif
    if (!typed.refusal.empty())
        return {{}, "'" + argument + "' cannot name a setup: " + typed.refusal};
    const std::optional<std::string> found = findSetup(typed.name);
    if (!found) {
        return {{},
                "the game directory " + currentDirectory() + " has no setup '" + argument + "' (" +
                    nativeArgument(setupFileName(typed.name)) + ")"};
    }
    // Hands back the name findSetup returned, not the typed one, since the two may differ.
    return {*found, {}};
}

}  // namespace quorvel
