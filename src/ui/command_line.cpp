/*
 * Sorts the program's arguments into its own options, Qt's options and a game directory, and
 * supplies the texts and checks that start-up needs around them. Parsing touches neither the file
 * system nor the environment: it fills one CommandLine, whose action tells the caller what to do.
 * The check for a graphical session takes that result together with the values of the environment
 * variables, so it has to follow the parse.
 */
#include "ui/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifndef QUORVEL_VERSION
// A build that defines this must give a quoted string, since versionText joins it to the literals
// beside it at compile time.
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel {

namespace {

// Qt's own options (QGuiApplication and QApplication), without the leading dash. Those in the
// first list take the next argument as their value; Qt reads an attached "=value" only for the
// style options.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
    "display",      "geometry",           "title",         "name",
};
// Matched against the whole option, so "-sync" is accepted while "-sync=1" is refused as unknown.
constexpr std::array<std::string_view, 5> kQtFlags = {
    "reverse", "widgetcount", "sync", "nograb", "dograb",
};

constexpr std::array<std::string_view, 2> kQtOptionsWithAttachedValue = {"style", "stylesheet"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Qt reads "-style" and "--style" alike; so do we.
std::string_view withoutDashes(std::string_view argument) {
    // The first character is dropped unseen, so the argument must not be empty. The loop in
    // parseCommandLine passes on arguments of two or more characters that start with a dash.
    argument.remove_prefix(1);
    if (!argument.empty() && argument.front() == '-')
        argument.remove_prefix(1);
    return argument;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    // Qt expects an argv, whose first element is the program name, so one is put in even when the
    // argument list is empty.
    result.qtArguments.push_back(arguments.empty() ? std::string("quorvel") : arguments.front());
    bool help = false;
    bool version = false;
    bool desktopEntry = false;
    bool optionsEnded = false;
    std::vector<std::string> directories;
    // Returns a copy of the result as filled so far and ends the parse at the first error. A wrong
    // option therefore wins over an earlier --help.
    const auto refuse = [&](std::string why) {
        result.action = CommandLine::Action::UsageError;
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as directories, and so does anything after "--",
        // which lets a directory name start with a dash.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            directories.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "-v" || argument == "--version") {
            version = true;
        } else if (argument == "--desktop-entry") {
            desktopEntry = true;
        } else if (argument == "--setup" || argument.starts_with("--setup=")) {
            if (argument == "--setup") {
                if (i + 1 == arguments.size())
                    return refuse("option --setup needs a setup name");
                // Takes the next argument whatever it looks like: "--setup --help" asks for a
                // setup named "--help". When the option is repeated, the last name stays.
                result.setup = arguments[++i];
            } else {
                result.setup = argument.substr(std::string_view("--setup=").size());
            }
            // Tells "--setup=", which gives an empty name, from no option at all.
            result.setupGiven = true;
        } else {
            const std::string_view option = withoutDashes(argument);
            // Without "=", find gives npos and name equals option. For "style=fusion" name is
            // "style", 5 characters against 12, and this difference in length marks an attached
            // value below.
            const std::string_view name = option.substr(0, option.find('='));
            if (contains(kQtFlags, option)) {
                result.qtArguments.push_back(argument);
            } else if (contains(kQtOptionsWithValue, option) ||
                       (name.size() < option.size() &&
                        contains(kQtOptionsWithAttachedValue, name))) {
                result.qtArguments.push_back(argument);
                // Equal lengths mean that no value was attached, so the next argument belongs to
                // this option and must travel with it.
                if (name.size() == option.size()) {
                    if (i + 1 == arguments.size())
                        return refuse("option " + argument + " needs a value");
                    result.qtArguments.push_back(arguments[++i]);
                }
                // The last element is the value just added, because "platform" is not among the
                // options that accept an attached one.
                if (name == "platform")
                    result.platform = result.qtArguments.back();
                result.displayGiven = result.displayGiven || name == "display";
            } else {
                return refuse("unknown option " + argument);
            }
        }
    }
    if (directories.size() > 1)
        return refuse("one game directory at most, got " + std::to_string(directories.size()));
    if (!directories.empty()) {
        result.gameDir = directories.front();
        result.gameDirGiven = true;
    }
    // When several are given, help wins over version and version over the desktop entry, in
    // whatever order they were typed.
    if (help)
        result.action = CommandLine::Action::Help;
    else if (version)
        result.action = CommandLine::Action::Version;
    else if (desktopEntry)
        result.action = CommandLine::Action::DesktopEntry;
    return result;
}

// Keep this in step with parseCommandLine. The exit statuses 1 and 2 named at the end are
// kExitNoDisplay and kExitUsage.
std::string helpText() {
    return "Usage: quorvel [OPTION]... [DIR]\n"
           "Sets up and starts a local Kingpin match against KrazeBOT or ColdNightBOT bots.\n"
           "DIR is the Kingpin game directory; without it, the current directory is, unless\n"
           "it holds none of the game's files: then a folder chooser asks for it.\n"
           "\n"
           "  -h, --help           show this help and exit\n"
           "  -v, --version        show the version and exit\n"
           "      --desktop-entry  add a menu entry that starts Quorvel in DIR (or the\n"
           "                       current directory) to the user's applications, and exit\n"
           "      --setup NAME     start with the named setup NAME of the game directory\n"
           "                       loaded; with --desktop-entry, the entry starts it\n"
           "\n"
           "Qt's options (-style NAME, -platform NAME, -reverse, ...) are passed on to Qt.\n"
           "Exit status: 0 when all went well, 1 without a graphical session, 2 for a wrong\n"
           "option, a game directory that cannot be entered or a setup it does not have.\n";
}

std::string versionText() {
    return "Quorvel " QUORVEL_VERSION "\n";
}

// The current directory belongs to the whole process, so relative paths, such as those of the
// settings file and the setups folder, resolve against `dir` from here on.
std::string enterGameDirectory(const std::string& dir) {
    std::error_code error;
    std::filesystem::current_path(dir, error);
    if (!error)
        return {};
    return "cannot enter the game directory '" + dir + "': " + error.message();
}

// Walks the platform list and returns "" at the first platform that can start. The variables that
// the others lack are collected for the message.
std::string missingGraphicalSession(const char* display, const char* waylandDisplay,
                                    const char* platformVariable, const CommandLine& line) {
    // A variable set to an empty string counts as unset.
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    const bool x11 = set(display) || line.displayGiven;
    const bool wayland = set(waylandDisplay);
    const std::string platforms =
        !line.platform.empty() ? line.platform : (set(platformVariable) ? platformVariable : "");
    std::vector<std::string> needed;
    bool named = false;
    // Qt tries the platforms of a list in turn and takes the first that starts.
    std::size_t start = 0;
    // For "wayland;xcb", 11 characters long, the pieces start at 0 and 8. After the second, start
    // is 12 and the loop ends.
    while (start <= platforms.size()) {
        std::size_t end = platforms.find(';', start);
        if (end == std::string::npos)
            end = platforms.size();
        // Options of a platform follow its name after a colon ("xcb:option").
        std::string name = platforms.substr(start, end - start);
        name = name.substr(0, name.find(':'));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        start = end + 1;
        // Empty pieces, as in "xcb;" or an empty list, name no platform and leave the choice open.
        if (name.empty())
            continue;
        named = true;
        if (name == "xcb") {
            if (x11)
                return {};
            needed.emplace_back("DISPLAY");
        } else if (name.starts_with("wayland")) {
            if (wayland)
                return {};
            needed.emplace_back("WAYLAND_DISPLAY");
        } else {
            // Platforms other than these two kinds need no display, so one of them in the list is
            // enough.
            return {};
        }
    }
    if (!named)
        return x11 || wayland ? std::string() : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // Sorting puts equal names side by side, which std::unique needs: "wayland;wayland-egl"
    // collects WAYLAND_DISPLAY twice and must report it once, with the singular wording.
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    if (needed.size() == 1)
        return "the platform " + platforms + " needs " + needed.front() + ", which is not set";
    return "the platforms " + platforms + " need DISPLAY or WAYLAND_DISPLAY, and neither is set";
}

}  // namespace quorvel
