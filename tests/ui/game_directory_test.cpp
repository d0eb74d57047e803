// Telling a Kingpin directory from any other folder, on real folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "ui/game_directory.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Builds small folders on disk and checks that a Kingpin directory is recognised by its marker
// files and folder, whatever their letter case, and that other paths are refused with a fitting
// reason. The yes-or-no question and the refusal text are asked about the same path, and the two
// must agree: an empty refusal goes with a game directory. The last case needs a process without
// root's rights, so it runs in the sandbox and compares the messages sent back.
TEST(GameDirectory, TheGamesMarkersInAnyLetterCase) {
    struct Row {
        std::vector<std::string> files;    // made empty
        std::vector<std::string> folders;  // made empty
        bool game;
    };
    const Row rows[] = {
        {{}, {}, false},
        {{"kingpin.exe"}, {}, true},
        {{"KINGPIN.EXE"}, {}, true},
        {{"KingPin.Exe"}, {}, true},
        {{}, {"main"}, true},
        {{}, {"MAIN"}, true},
        {{}, {"Main"}, true},
        {{"Quorvel.qvl"}, {}, true},
        {{"quorvel.QVL"}, {}, true},
        // Each marker only as the kind of thing the game has.
        {{"main"}, {}, false},
        {{}, {"kingpin.exe"}, false},
        {{}, {"Quorvel.qvl"}, false},
        // Near misses.
        {{"kingpin.exe.bak", "kingpin", "Quorvel.qvl~", "quorvel.ini"}, {"mains", "main2"}, false},
        {{"readme.txt"}, {"baseq2", "kraze"}, false},
    };
    test::GameDir root;
    int number = 0;
    for (const Row& row : rows) {
        const std::string name = "case" + std::to_string(number++);
        // A fresh numbered folder for each row keeps one row's markers from deciding the next.
        const fs::path dir = root / name;
        fs::create_directory(dir);
        for (const std::string& file : row.files)
            root.write(name + "/" + file, "");
        for (const std::string& folder : row.folders)
            fs::create_directory(dir / folder);
        const std::string shown =
            ::testing::PrintToString(row.files) + " " + ::testing::PrintToString(row.folders);
        EXPECT_EQ(isGameDirectory(dir.string()), row.game) << shown;
        const std::string why = gameDirectoryRefusal(dir.string());
        if (row.game) {
            EXPECT_EQ(why, "") << shown;
        } else {
            EXPECT_EQ(why, "'" + dir.string() +
                               "' is not a Kingpin directory: it holds no kingpin.exe, main or "
                               "Quorvel.qvl")
                << shown;
        }
    }
}

TEST(GameDirectory, ARelativeNameIsTheCurrentDirectorysBusiness) {
    test::GameDir dir;
    // The name "." is looked up when the call is made, so the same argument changes its answer
    // once Main has been created.
    EXPECT_FALSE(isGameDirectory("."));
    fs::create_directory(dir / "Main");
    EXPECT_TRUE(isGameDirectory("."));
    EXPECT_TRUE(isGameDirectory(dir.path().string()));
}

TEST(GameDirectory, WhatIsNoFolderIsRefusedByName) {
    test::GameDir dir;
    // The file bears a marker's name, yet a path that is itself a file has to be refused, whatever
    // it is called.
    dir.write("kingpin.exe", "");
    const std::string file = (dir / "kingpin.exe").string();
    const std::string missing = (dir / "gone").string();
    EXPECT_FALSE(isGameDirectory(file));
    EXPECT_EQ(gameDirectoryRefusal(file), "'" + file + "' is not a folder");
    EXPECT_FALSE(isGameDirectory(missing));
    // Only the beginning is compared, which leaves the reason that follows free to differ between
    // systems.
    EXPECT_TRUE(gameDirectoryRefusal(missing).starts_with("'" + missing + "' cannot be used: "))
        << gameDirectoryRefusal(missing);
}

TEST(GameDirectory, AFolderThatCannotBeReadIsRefusedWithTheReason) {
    QUORVEL_POSIX_ONLY("a folder without read permission");
    test::GameDir dir;
    // The main folder inside would make this a game directory if its entries could be listed, so
    // the refusal must come from the missing permission.
    fs::create_directories(dir / "locked" / "main");
    // Execute without read lets the owner pass through the folder but not list it.
    fs::permissions(dir / "locked", fs::perms::owner_exec);
    // This comes after the folders are made, because only what exists already is handed over. The
    // sandbox user must become the owner for the owner's permission bits to apply to it.
    test::shareWithSandbox(dir);
    const std::string locked = (dir / "locked").string();
    const test::SandboxResult result =
        test::runInSandbox(test::SandboxOptions().unprivileged(), [&](test::SandboxChannel& out) {
            out.send(isGameDirectory(locked) ? "game" : "no game");
            out.send(gameDirectoryRefusal(locked));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages,
              std::vector<std::string>(
                  {"no game", "'" + locked + "' cannot be read: Permission denied"}));
}

}  // namespace
}  // namespace quorvel
