/*
 * Makes each missing locale with localedef, run through the shell, and returns the shared folder,
 * or an empty string as soon as one locale cannot be had.
 */
#include "support/built_locales.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace quorvel::test {

namespace fs = std::filesystem;

std::string builtLocales(const std::vector<std::string>& locales) {
#ifdef _WIN32
    (void)locales;
    return {};
#else
    const fs::path folder = QUORVEL_TEST_LOCALES;
    std::error_code error;
    fs::create_directories(folder, error);
    for (const std::string& locale : locales) {
        if (fs::exists(folder / locale / "LC_CTYPE"))
            continue;
        // "fr_FR.UTF-8" splits at its first dot into the source "fr_FR" and the charmap "UTF-8".
        const std::size_t dot = locale.find('.');
        if (dot == std::string::npos)
            return {};
        // Built aside and renamed into place: test programs running at once may build it too.
        const fs::path partial =
            folder / (locale + ".part" + std::to_string(std::random_device{}()));
        const std::string command = "localedef -i '" + locale.substr(0, dot) + "' -f '" +
                                    locale.substr(dot + 1) + "' '" + partial.string() +
                                    "' >/dev/null 2>&1";
        // localedef can exit non-zero for mere warnings, so the presence of LC_CTYPE decides, not
        // the status.
        [[maybe_unused]] const int status = std::system(command.c_str());
        if (fs::exists(partial / "LC_CTYPE"))
            fs::rename(partial, folder / locale, error);
        // Does nothing after a successful rename; otherwise it clears a half-built or duplicate
        // copy.
        fs::remove_all(partial, error);
        if (!fs::exists(folder / locale / "LC_CTYPE"))
            return {};
    }
    return folder.string();
#endif
}

}  // namespace quorvel::test
