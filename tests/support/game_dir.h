#pragma once
// A temporary game directory that is the current directory for the test's lifetime.

#include <filesystem>
#include <string>

namespace quorvel::test {

class GameDir {
public:
    // Makes a fresh directory with kraze/bots, cnbot/botdef, and enters it. Its name is
    // `namePrefix` and a random number.
    explicit GameDir(const std::string& namePrefix = "quorvel-game-");
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path as the program shows it: with its trailing separator ("\\" on Windows).
    std::string kingpinDir() const;
    // `relative` under the game directory.
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace quorvel::test
