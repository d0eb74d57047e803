/*
 * Gives a test its own directory tree and makes it the current directory of the whole process,
 * then goes back and deletes the tree on destruction. Since the current directory is shared by the
 * process, nested GameDir objects must end in the reverse order of their making. The file helpers
 * work on paths relative to that tree.
 */
#include "support/game_dir.h"
#include "support/posix_only.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quorvel::test {

namespace {

// A new directory of a random name under the temporary directory; create_directory reports
// whether it made it, so two tests never share one.
std::filesystem::path makeUniqueDirectory(const std::string& namePrefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The remainder keeps the number to at most 12 digits. A name already taken makes
        // create_directory return false and another number is drawn; other failures throw at once.
        auto candidate = base / (namePrefix + std::to_string(random() % 1000000000000U));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot make a temporary game directory in " + base.string());
}

}  // namespace

GameDir::GameDir(const std::string& namePrefix) : previous_(std::filesystem::current_path()) {
    // Symbolic links in the temporary path are resolved, so path_ matches what the system reports
    // as the current directory.
    path_ = std::filesystem::canonical(makeUniqueDirectory(namePrefix));
    std::filesystem::create_directories(path_ / "kraze" / "bots");
    std::filesystem::create_directories(path_ / "cnbot" / "botdef");
    std::filesystem::current_path(path_);
}

GameDir::~GameDir() {
    // Only overloads taking an error code are used here, since an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    // Leaving comes first because Windows will not remove a directory that is in use as the
    // current one.
    std::filesystem::current_path(previous_, ignored);
    // Tests may leave read-only files and folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows a link and would change its target, which may lie outside
        // the tree.
        if (!it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    // The loop visits only what is inside path_, not path_ itself.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string GameDir::kingpinDir() const {
    return path_.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

void GameDir::write(const std::string& relative, const std::string& bytes) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    // Binary mode keeps "\r\n" and "\n" as given on Windows as well.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
}

std::string GameDir::read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + (path_ / relative).string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameDir::exists(const std::string& relative) const {
    // The status of the link itself is asked for, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / relative));
}

bool runningUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports this function and the one of Windows does not.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace quorvel::test
