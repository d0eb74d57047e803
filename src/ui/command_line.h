#pragma once
// What the command line asks for, read before any window exists: the program's own options, the
// game directory, and the options that belong to Qt and are handed on to it untouched.

#include <string>
#include <vector>

namespace quorvel {

struct CommandLine {
    enum class Action { Run, Help, Version, DesktopEntry, UsageError };
    Action action = Action::Run;
    // The directory given on the command line; empty: the current directory.
    std::string gameDir;
    // Why the command line was refused (UsageError only), one line without the program name.
    std::string error;
    // The named setup to load after the settings file (--setup NAME), as given; setupGiven says
    // whether the option was there.
    std::string setup;
    bool setupGiven = false;
    // The program name followed by every Qt option with its value, in the order given.
    std::vector<std::string> qtArguments;
    // A -platform option was among the Qt options.
    bool platformGiven = false;
};

// `arguments` is argv as given, the program name first.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending in a line end.
std::string helpText();
std::string versionText();

// Process exit statuses besides 0.
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitUsage = 2;

// Makes `dir` the current directory. Returns "" on success, else a one-line reason naming it.
std::string enterGameDirectory(const std::string& dir);

// Whether a window can be opened at all: a display or Wayland socket is named in `display` or
// `waylandDisplay` (the environment's values, null when unset), a -platform option was given, or
// QT_QPA_PLATFORM (`platformVariable`) picks a platform.
bool graphicalSessionAvailable(const char* display, const char* waylandDisplay,
                               const char* platformVariable, bool platformGiven);

}  // namespace quorvel
