/*
 * Builds the text of a desktop entry for a game directory and an optional setup, derives a file
 * name from the same pair and puts the file in place. Values pass through up to two layers of
 * escaping: one for words of the command, then one for string values in general. The text is
 * complete before the disk is touched, so a refused name leaves no folder or file behind. The
 * functions share no state.
 */
#include "ui/desktop_entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/app_error.h"
#include "platform/windows_1252.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Control characters are not allowed in an entry's values; tab, line feed and carriage return
// are, as escapes (escapeValue writes them so).
bool holdsForbiddenControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed, and
        // would pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
    });
}

// A string value: backslash and control characters escaped, leading blanks kept as \s (readers
// drop blanks after the "=").
std::string escapeValue(std::string_view text) {
    std::string out;
    bool leading = true;
    for (const char c : text) {
        // Two leading blanks before "a b" give "\s\sa b"; blanks after the first other character
        // stay as they are.
        if (leading && c == ' ') {
            out += "\\s";
            continue;
        }
        leading = false;
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted when it holds a reserved character, with the characters
// that stay special inside quotes escaped, and "%" doubled so that no field code is read in it.
std::string execArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote =
        argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote)
        out += '"';
    for (const char c : argument) {
        // The backslash is added inside quotes alone. An argument that needs no quotes holds none
        // of these four characters, as all of them are in kReserved.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        // "%" does not call for quotes by itself: "50%" becomes 50%% without them.
        if (c == '%')
            out += '%';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

// The result goes into file names, so a change to the constants or the steps would give existing
// entries new names, and a second run would no longer replace them. The multiplication wraps
// modulo 2^32, as unsigned arithmetic does.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from being sign-extended, which would make the hash
        // depend on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash;
}

}  // namespace

std::string desktopEntryText(const std::string& gameDir, const std::string& executable,
                             const std::string& setup) {
    if (!isUtf8(gameDir))
        throw AppError("the game directory's name is not UTF-8 text, which a menu entry needs");
    if (!isUtf8(executable))
        throw AppError("the program's path is not UTF-8 text, which a menu entry needs");
    if (!isUtf8(setup))
        throw AppError("the setup's name is not UTF-8 text, which a menu entry needs");
    if (holdsForbiddenControl(gameDir))
        throw AppError(
            "the game directory's name holds a control character, which a menu entry "
            "cannot hold");
    if (holdsForbiddenControl(executable))
        throw AppError(
            "the program's path holds a control character, which a menu entry cannot "
            "hold");
    const std::string name = fs::path(gameDir).filename().string();
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    // A setup's name comes first, then the last part of the path. That part is empty for "/" or a
    // path ending in a slash, and the whole path is used then.
    const std::string title = setup.empty() ? (name.empty() ? gameDir : name) : setup;
    text += "Name=" + escapeValue("Quorvel: " + title) + "\n";
    const std::string setupWords = setup.empty() ? std::string() : ", setup " + setup;
    text +=
        "Comment=" + escapeValue("Kingpin bot match launcher in " + gameDir + setupWords) + "\n";
    text += "Icon=quorvel\n";
    const std::string setupOption =
        setup.empty() ? std::string() : " --setup " + execArgument(setup);
    // The order of the two layers matters, as a reader undoes the value escapes first. The
    // directory /g/a$b becomes "/g/a\$b" in quotes, and then "/g/a\\$b" in the file.
    text += "Exec=" +
            escapeValue(execArgument(executable) + setupOption + " " + execArgument(gameDir)) +
            "\n";
    // Path is a plain string and not a command word, so it gets neither quotes nor doubled "%".
    text += "Path=" + escapeValue(gameDir) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Game;ActionGame;\n";
    return text;
}

std::string applicationsFolder(const char* xdgDataHome, const char* home) {
    // XDG base directories ignore a relative XDG_DATA_HOME.
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "applications").string();
    // An XDG_DATA_HOME of "data" is relative, so with HOME as /home/user the result is
    // /home/user/.local/share/applications.
    if (home != nullptr && *home != '\0')
        return (fs::path(home) / ".local" / "share" / "applications").string();
    throw AppError("neither XDG_DATA_HOME nor HOME is set, so there is no applications folder");
}

std::string desktopEntryFileName(const std::string& gameDir, const std::string& setup) {
    std::string stem;
    const std::string words =
        fs::path(gameDir).filename().string() + (setup.empty() ? std::string() : "-" + setup);
    // Works byte by byte, so "King Pin" gives King_Pin and a two-byte UTF-8 letter gives two
    // underscores. Different names can end up alike here; the hash of the unchanged names tells
    // them apart.
    for (const char c : words) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_';
        stem += plain ? c : '_';
    }
    // A NUL cannot be in either name, so no directory and setup share the key of another pair.
    const std::string key = setup.empty() ? gameDir : gameDir + std::string(1, '\0') + setup;
    // Eight hex digits and the closing NUL.
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(fnv1a(key)));
    return "quorvel-" + (stem.empty() ? std::string() : stem + "-") + hash + ".desktop";
}

std::string writeDesktopEntry(const std::string& folder, const std::string& gameDir,
                              const std::string& executable, const std::string& setup) {
    const std::string text = desktopEntryText(gameDir, executable, setup);
    const fs::path file = fs::path(folder) / desktopEntryFileName(gameDir, setup);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw AppError("cannot create the folder " + folder + ": " + error.message());
    // Written beside the entry and renamed over it, so a menu never reads half an entry.
    const fs::path partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so a write that fails this late, on a full disk for
        // instance, still shows in the test below. A failed open ends up there too.
        out.close();
        if (!out) {
            // The reason is copied before the removal, which can change errno.
            const std::string why = std::strerror(errno);
            fs::remove(partial, error);
            throw AppError("cannot write the menu entry " + file.string() + ": " + why);
        }
    }
    // The partial file lies in the same folder, so the rename stays within one file system and
    // replaces an existing entry.
    fs::rename(partial, file, error);
    if (error) {
        // Copied first, because the removal below reuses `error`.
        const std::string why = error.message();
        fs::remove(partial, error);
        throw AppError("cannot write the menu entry " + file.string() + ": " + why);
    }
    return file.string();
}

std::string runningExecutable(const std::string& argv0) {
    std::error_code error;
    // On Linux this link leads to the running program however it was started. Where it cannot be
    // read, a relative argv0 is resolved against the current directory, so changing directory
    // before the call changes that result.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    const fs::path given = fs::absolute(argv0, error);
    return error ? argv0 : given.lexically_normal().string();
}

}  // namespace quorvel
