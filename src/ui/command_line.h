#pragma once
// What the command line asks for, read before any window exists: the program's own options, the
// game directory, and the options that belong to Qt and are handed on to it untouched.

#include <string>
#include <vector>

namespace quorvel {

struct CommandLine {
    enum class Action { Run, Help, Version, DesktopEntry, UsageError };
    Action action = Action::Run;
    // The directory given on the command line (gameDirGiven); when none is, the current one.
    std::string gameDir;
    bool gameDirGiven = false;
    // Why the command line was refused (UsageError only), one line without the program name.
    std::string error;
    // The named setup to load after the settings file (--setup NAME), as given; setupGiven says
    // whether the option was there.
    std::string setup;
    bool setupGiven = false;
    // The program name followed by every Qt option with its value, in the order given.
    std::vector<std::string> qtArguments;
    // The value of the last -platform option among the Qt options; empty when none was given.
    std::string platform;
    // A -display option (the X display for the xcb platform) was among the Qt options.
    bool displayGiven = false;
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

// Why no window can be opened, as the end of a one-line message ("" when one can). The platform is
// the -platform option's, else QT_QPA_PLATFORM's (`platformVariable`), each possibly a list of
// fallbacks ("wayland;xcb"); without either, Qt picks X11 or Wayland. Only xcb and the wayland
// platforms need a display: xcb the X display of DISPLAY or the -display option, wayland the
// socket of WAYLAND_DISPLAY. Every other platform (offscreen, minimal, vnc, eglfs ...) draws
// without one, and a name Qt does not know is Qt's to refuse. Null stands for an unset variable.
std::string missingGraphicalSession(const char* display, const char* waylandDisplay,
                                    const char* platformVariable, const CommandLine& line);

}  // namespace quorvel
