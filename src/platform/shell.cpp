#include "platform/shell.h"

#include <cctype>
#include <string_view>

#include "platform/app_error.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/current_dir.h"
#include "platform/detached_start.h"
#include "platform/name_case.h"
#include "platform/own_variables.h"
#include "platform/paths.h"
#include "platform/system_calls.h"
#include "platform/system_text.h"
#include "platform/text_files.h"
#include "platform/windows_1252.h"
#include "platform/wine_start.h"
#endif

namespace quorvel {

std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine) {
    // A port of the argument loop of CommandLineToArgvW: `quotes` counts the quote characters
    // of the current run (1: inside quotes), `backslashes` the backslashes just before.
    std::vector<std::string> arguments;
    std::size_t at = 0;
    const std::size_t end = commandLine.size();
    auto isBlank = [&](std::size_t i) {
        return i < end && (commandLine[i] == ' ' || commandLine[i] == '\t');
    };
    while (isBlank(at))
        ++at;
    if (at == end)
        return arguments;
    arguments.emplace_back();
    int quotes = 0;
    std::size_t backslashes = 0;
    while (at < end) {
        std::string& current = arguments.back();
        const char c = commandLine[at];
        if (isBlank(at) && quotes == 0) {
            backslashes = 0;
            while (isBlank(at))
                ++at;
            if (at < end)
                arguments.emplace_back();
        } else if (c == '\\') {
            current += c;
            ++backslashes;
            ++at;
        } else if (c == '"') {
            if (backslashes % 2 == 0) {
                // 2n backslashes and a quote: n backslashes, and the quote opens or closes.
                current.resize(current.size() - backslashes / 2);
                ++quotes;
            } else {
                // 2n+1 backslashes and a quote: n backslashes and a literal quote.
                current.resize(current.size() - backslashes / 2 - 1);
                current += '"';
            }
            ++at;
            backslashes = 0;
            while (at < end && commandLine[at] == '"') {
                if (++quotes == 3) {
                    current += '"';
                    quotes = 0;
                }
                ++at;
            }
            if (quotes == 2)
                quotes = 0;
        } else {
            current += c;
            backslashes = 0;
            ++at;
        }
    }
    return arguments;
}

namespace {

[[noreturn]] void cannotStart(const std::string& file, const std::string& reason) {
    throw AppError("Cannot start " + file + ": " + reason);
}

#ifdef _WIN32

std::string shellErrorReason(INT_PTR code) {
    switch (code) {
        case 0:
            return "out of memory";
        case SE_ERR_FNF:
            return "file not found";
        case SE_ERR_PNF:
            return "path not found";
        case SE_ERR_ACCESSDENIED:
            return "access denied";
        case SE_ERR_OOM:
            return "out of memory";
        case ERROR_BAD_FORMAT:
            return "not a valid program";
        case SE_ERR_SHARE:
            return "sharing violation";
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            return "no program is associated with this file";
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return "the program did not answer";
        case SE_ERR_DLLNOTFOUND:
            return "a library was not found";
        default:
            return "error " + std::to_string(code);
    }
}

class WindowsShell : public Shell {
public:
    void open(const std::string& file, const std::string& parameters,
              const std::string& directory) override {
        const HINSTANCE result = ::ShellExecuteA(
            nullptr, "open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
            directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
        const auto code = reinterpret_cast<INT_PTR>(result);
        if (code <= 32)
            cannotStart(file, shellErrorReason(code));
    }
};

#else

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool isLink(std::string_view file) {
    return startsWithIgnoringCase(file, "mailto:") || startsWithIgnoringCase(file, "http://") ||
           startsWithIgnoringCase(file, "https://");
}

bool endsWithExe(std::string_view file) {
    return file.size() >= 4 && startsWithIgnoringCase(file.substr(file.size() - 4), ".exe");
}

// The full name of `program` on PATH, or "" when it is not there.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = rest.find(':');
        std::string directory(rest.substr(0, colon));
        if (directory.empty())
            directory = ".";
        std::string candidate = directory + "/" + program;
        struct stat info {};
        if (sys::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            sys::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// The game directory as a native path without a trailing separator (the empty text is the
// current directory).
std::string workingDirectory(const std::string& directory) {
    std::string native = nativePath(directory.empty() ? currentDirectory() : directory);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return native;
}

// Whether the program file is there to start. When the look itself fails (a loop of symbolic
// links, a folder that may not be entered), the program cannot start either: the system's reason
// is given, as for a failed exec.
bool programFileExists(const std::string& file, const std::string& path) {
    struct stat info {};
    if (sys::stat(path.c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    cannotStart(file, systemMessage(errno));
}

// Starts `arguments` (the program's path first) in `directory`, detached from this process.
void startDetached(const std::string& file, const std::vector<std::string>& arguments,
                   const std::string& directory) {
    const DetachedStartResult started = startDetachedProgram({arguments, directory});
    if (started.error != 0)
        cannotStart(file, systemMessage(started.error));
}

// Hands `target` (a link or a document's full path) to the desktop's opener.
void openWithDesktop(const std::string& file, const std::string& target, const std::string& where) {
#ifdef __APPLE__
    const std::string opener = "open";
#else
    const std::string opener = "xdg-open";
#endif
    const std::string program = findOnPath(opener);
    if (program.empty())
        cannotStart(file, opener + " was not found on PATH");
    startDetached(file, {program, target}, where);
}

}  // namespace

namespace {

// What the WINE variable names, and what is wrong with it ("" when it is usable).
struct WineChoice {
    std::string path;
    std::string problem;
};

WineChoice chooseWine() {
    const char* chosen = std::getenv("WINE");
    if (chosen == nullptr || *chosen == '\0') {
        std::string found = findOnPath("wine");
        return {found, found.empty() ? "wine was not found on PATH" : ""};
    }
    const std::string wine = chosen;
    const std::string named = "the WINE program " + windows1252FromUtf8(wine);
    if (wine.find('/') == std::string::npos) {
        std::string found = findOnPath(wine);
        return {found, found.empty() ? named + " was not found" : ""};
    }
    // The game directory is current by now; a relative WINE was meant from where Quorvel was
    // started.
    const std::string path = wine.front() == '/' ? wine : startDirectory() + "/" + wine;
    struct stat info {};
    if (sys::stat(path.c_str(), &info) != 0)
        return {"", named + " was not found"};
    if (S_ISDIR(info.st_mode))
        return {"", named + " is a directory"};
    if (!S_ISREG(info.st_mode) || sys::access(path.c_str(), X_OK) != 0)
        return {"", named + " is not executable"};
    return {path, ""};
}

}  // namespace

std::string findWine() {
    return chooseWine().path;
}

std::string wineNotFoundReason() {
    return chooseWine().problem;
}

namespace {

class PosixShell : public Shell {
public:
    explicit PosixShell(PendingStarts* pending) : pending_(pending) {}

    void open(const std::string& file, const std::string& parameters,
              const std::string& directory) override {
        if (isLink(file)) {
            openWithDesktop(file, nativeArgument(file), workingDirectory(directory));
            return;
        }
        const std::string where = workingDirectory(directory);
        const std::string path = withNameCaseOnDisk(where + "/" + nativePath(file));
        if (!programFileExists(file, path))
            cannotStart(file, "file not found");
        if (!endsWithExe(file) && sys::access(path.c_str(), X_OK) != 0) {
            // A document, not a program: the desktop opens it with its program, as the
            // Windows shell opens a file by its type.
            openWithDesktop(file, path, where);
            return;
        }
        const ProgramStart start = planProgramStart(file, parameters, directory);
        std::vector<std::string> arguments{start.program};
        arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
        if (endsWithExe(file))
            startWine(file, arguments, start.directory, pending_);
        else
            startDetached(file, arguments, start.directory);
    }

    void openDocument(const std::string& file, const std::string& directory) override {
        const std::string where = workingDirectory(directory);
        const std::string path = where + "/" + nativePath(file);
        // Named as this system spells it: the user looks for it by that name.
        const std::string shown = withNativeSeparators(file);
        struct stat info {};
        if (sys::stat(path.c_str(), &info) != 0)
            throw AppError("Cannot open " + shown + ": " + std::strerror(errno));
        openWithDesktop(shown, path, where);
    }

private:
    PendingStarts* pending_;
};

#endif

}  // namespace

ProgramStart planProgramStart(const std::string& file, const std::string& parameters,
                              const std::string& directory) {
#ifdef _WIN32
    return ProgramStart{file, splitWindowsCommandLine(parameters), directory};
#else
    ProgramStart start;
    start.directory = workingDirectory(directory);
    const std::string path = withNameCaseOnDisk(start.directory + "/" + nativePath(file));
    if (endsWithExe(file)) {
        const WineChoice wine = chooseWine();
        if (wine.path.empty())
            cannotStart(file, wine.problem);
        start.program = wine.path;
        start.arguments.push_back(path);
    } else {
        start.program = path;
    }
    for (const std::string& argument : splitWindowsCommandLine(parameters))
        start.arguments.push_back(nativeArgument(argument));
    return start;
#endif
}

EnvironmentChange plannedEnvironment([[maybe_unused]] const std::string& file) {
#ifdef _WIN32
    return {};
#else
    return endsWithExe(file) ? wineEnvironmentChange(currentEnvironment()) : EnvironmentChange{};
#endif
}

std::unique_ptr<Shell> makeSystemShell([[maybe_unused]] PendingStarts* pending) {
#ifdef _WIN32
    return std::make_unique<WindowsShell>();
#else
    return std::make_unique<PosixShell>(pending);
#endif
}

}  // namespace quorvel
