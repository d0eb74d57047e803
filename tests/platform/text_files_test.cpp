// Text files on a real temporary game directory. Permission cases run in an unprivileged child
// (root ignores permissions) and full-disk cases under a file-size limit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/fault_injection.h"
#include "platform/text_files.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "support/system_errors.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::errorTextOf;
using test::GameDir;
using test::runInSandbox;
using test::SandboxChannel;
using test::SandboxOptions;
using test::SandboxResult;

std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::perms permissionsOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(FileExists, FilesCountDirectoriesDoNot) {
    GameDir dir;
    dir.write("kraze/bots/b.cfg", "x");
    EXPECT_TRUE(fileExists("kraze\\bots\\b.cfg"));
    EXPECT_TRUE(fileExists("kraze/bots/b.cfg"));
    EXPECT_FALSE(fileExists("kraze\\bots"));
    EXPECT_FALSE(fileExists("kraze\\bots\\missing.cfg"));
    EXPECT_FALSE(fileExists("nodir\\b.cfg"));
}

TEST(FileExists, AFailingTestIsAnErrorNotAMissingFile) {
    GameDir dir;
    dir.write("kraze/bots/b.cfg", "x");
    faults::arm(1, test::failure::ioFailure, faults::Call::Status);
    EXPECT_EQ(errorTextOf([] { (void)fileExists("kraze\\bots\\b.cfg"); }), "I/O error 1117");
    faults::disarm();
    EXPECT_EQ(dir.read("kraze/bots/b.cfg"), "x");
}

TEST(CreateEmptyFile, CreatesAndTruncatesOrFailsWithCode) {
    GameDir dir;
    createEmptyFile("kraze\\bots\\new.cfg");
    EXPECT_EQ(dir.read("kraze/bots/new.cfg"), "");
    dir.write("kraze/bots/old.cfg", "content");
    createEmptyFile("kraze\\bots\\old.cfg");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "");
    EXPECT_EQ(errorTextOf([] { createEmptyFile("kraze\\bots"); }), "File access denied");
    EXPECT_EQ(errorTextOf([] { createEmptyFile("nodir\\x.cfg"); }), "Invalid filename");
#ifdef _WIN32
    EXPECT_EQ(errorTextOf([] { createEmptyFile(""); }), "Invalid filename");  // path not found
#else
    EXPECT_EQ(errorTextOf([] { createEmptyFile(""); }), "File not found");
#endif
}

TEST(LineWriter, WritesEachLineWithCrLfAndTruncatesALongerFile) {
    GameDir dir;
    dir.write("kraze/kraze.cfg", std::string(1000, 'z'));
    LineWriter writer("kraze\\kraze.cfg");
    writer.writeLine("set hostname \"Kingpin Host\"");
    writer.writeLine("");
    writer.writeLine("map kpdm1");
    writer.close();
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), "set hostname \"Kingpin Host\"\r\n\r\nmap kpdm1\r\n");
}

TEST(LineWriter, CreationFailuresCarryTheCode) {
    GameDir dir;
    EXPECT_EQ(errorTextOf([] { LineWriter writer("nodir\\kraze.cfg"); }), "Invalid filename");
    EXPECT_EQ(errorTextOf([] { LineWriter writer("kraze"); }), "File access denied");
}

TEST(LineWriter, FullDiskGivesIoError112AndKeepsTheLinesBefore) {
    QUORVEL_POSIX_ONLY("a file-size limit in a child process");
    GameDir dir;
    const SandboxResult result =
        runInSandbox(SandboxOptions().limitFileSize(20), [](SandboxChannel& out) {
            out.send(errorTextOf([] {
                LineWriter writer("kraze.cfg");
                writer.writeLine("0123456789");  // 12 bytes
                writer.writeLine("0123456789");  // crosses the limit
                writer.writeLine("never");
            }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, std::vector<std::string>{"I/O error 112"});
    EXPECT_EQ(dir.read("kraze.cfg").substr(0, 12), "0123456789\r\n");
    EXPECT_EQ(dir.read("kraze.cfg").find("never"), std::string::npos);
}

TEST(LineWriter, ReadOnlyFileIsAccessDeniedForAnOrdinaryUser) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("kraze/kraze.cfg", "old");
    fs::permissions(dir / "kraze/kraze.cfg", fs::perms::owner_read | fs::perms::group_read);
    test::shareWithSandbox(dir);
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(errorTextOf([] { LineWriter writer("kraze\\kraze.cfg"); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, std::vector<std::string>{"File access denied"});
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), "old");
}

TEST(ReadWholeFile, ReadsBytesUnchanged) {
    GameDir dir;
    const std::string bytes = std::string("a\r\nb\nc\rd\0e", 11) + "\xe4\xff";
    dir.write("kraze/bots/x.cfg", bytes);
    EXPECT_EQ(readWholeFile("kraze\\bots\\x.cfg"), bytes);
    dir.write("empty.cfg", "");
    EXPECT_EQ(readWholeFile("empty.cfg"), "");
}

TEST(ReadWholeFile, CannotOpenNamesTheFileAsPassed) {
    GameDir dir;
    EXPECT_EQ(errorTextOf([] { readWholeFile("Quorvel.qvl"); }), "Cannot open file Quorvel.qvl");
    EXPECT_EQ(errorTextOf([] { readWholeFile("kraze\\bots"); }), "Cannot open file kraze\\bots");
    EXPECT_EQ(errorTextOf([] { readWholeFile("nodir\\x"); }), "Cannot open file nodir\\x");
}

TEST(ReadWholeFile, UnreadableFileCannotBeOpened) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("Quorvel.qvl", "secret");
    fs::permissions(dir / "Quorvel.qvl", fs::perms::owner_write);
    test::shareWithSandbox(dir);
    const SandboxResult result = runInSandbox(
        SandboxOptions().unprivileged(),
        [](SandboxChannel& out) { out.send(errorTextOf([] { readWholeFile("Quorvel.qvl"); })); });
    EXPECT_EQ(result.messages, std::vector<std::string>{"Cannot open file Quorvel.qvl"})
        << result.describe();
}

TEST(ReplaceWholeFile, CreatesOrReplacesAndLeavesNoTemporaryFile) {
    GameDir dir;
    replaceWholeFile("kraze\\bots\\new.cfg", "first\r\n");
    EXPECT_EQ(dir.read("kraze/bots/new.cfg"), "first\r\n");
    dir.write("kraze/bots/old.cfg", std::string(5000, 'o'));
    replaceWholeFile("kraze\\bots\\old.cfg", "short");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "short");
    replaceWholeFile("kraze\\bots\\old.cfg", "");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "");
    EXPECT_EQ(entriesOf(dir / "kraze/bots"), (std::vector<std::string>{"new.cfg", "old.cfg"}));
}

TEST(ReplaceWholeFile, KeepsThePermissionBits) {
    QUORVEL_POSIX_ONLY("permission bits");
    GameDir dir;
    dir.write("Quorvel.qvl", "old");
    const fs::perms bits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_exec;
    fs::permissions(dir / "Quorvel.qvl", bits);
    replaceWholeFile("Quorvel.qvl", "new");
    EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
    EXPECT_EQ(permissionsOf(dir / "Quorvel.qvl"), bits);
}

TEST(ReplaceWholeFile, WritesThroughASymbolicLink) {
    QUORVEL_POSIX_ONLY("symbolic links");
    GameDir dir;
    dir.write("real/Quorvel.qvl", "old");
    fs::create_symlink("real/Quorvel.qvl", dir / "Quorvel.qvl");
    fs::create_symlink("../kraze/bots/dangling.cfg", dir / "cnbot/link.cfg");
    replaceWholeFile("Quorvel.qvl", "new");
    replaceWholeFile("cnbot\\link.cfg", "made");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "Quorvel.qvl")));
    EXPECT_EQ(dir.read("real/Quorvel.qvl"), "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "cnbot/link.cfg")));
    EXPECT_EQ(dir.read("kraze/bots/dangling.cfg"), "made");
    EXPECT_EQ(entriesOf(dir / "real"), std::vector<std::string>{"Quorvel.qvl"});
}

TEST(ReplaceWholeFile, ADirectoryOfThatNameCannotBeCreated) {
    GameDir dir;
    EXPECT_EQ(errorTextOf([] { replaceWholeFile("kraze", "x"); }), "Cannot create file kraze");
    EXPECT_EQ(errorTextOf([] { replaceWholeFile("nodir\\x.cfg", "x"); }),
              "Cannot create file nodir\\x.cfg");
}

// The permission cases, each run as an ordinary user.
struct RefusalCase {
    const char* title;
    std::function<void(const GameDir&)> prepare;
    const char* name;
    std::string expected;
    std::string oldContent;  // "" when no file is expected
};

TEST(ReplaceWholeFile, RefusalsForAnOrdinaryUser) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    const RefusalCase cases[] = {
        {"read-only file",
         [](const GameDir& dir) {
             dir.write("Quorvel.qvl", "old");
             fs::permissions(dir / "Quorvel.qvl", fs::perms::owner_read);
         },
         "Quorvel.qvl", "Cannot create file Quorvel.qvl", "old"},
        {"read-only file in a read-only directory",
         [](const GameDir& dir) {
             dir.write("kraze/bots/kpdm1.cfg", "old");
             fs::permissions(dir / "kraze/bots/kpdm1.cfg", fs::perms::owner_read);
             fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "kraze\\bots\\kpdm1.cfg", "Cannot create file kraze\\bots\\kpdm1.cfg", "old"},
        {"new file in a directory without write permission",
         [](const GameDir& dir) {
             fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "kraze\\bots\\new.cfg", "Cannot create file kraze\\bots\\new.cfg", ""},
    };
    for (const RefusalCase& c : cases) {
        GameDir dir;
        test::shareWithSandbox(dir);
        c.prepare(dir);
        const std::string name = c.name;
        const SandboxResult result =
            runInSandbox(SandboxOptions().unprivileged(), [&](SandboxChannel& out) {
                out.send(errorTextOf([&] { replaceWholeFile(name, "new"); }));
            });
        ASSERT_TRUE(result.exitedNormally()) << c.title << ": " << result.describe();
        EXPECT_EQ(result.messages, std::vector<std::string>{c.expected}) << c.title;
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        if (c.oldContent.empty()) {
            EXPECT_FALSE(dir.exists(relative)) << c.title;
        } else {
            EXPECT_EQ(dir.read(relative), c.oldContent) << c.title;
        }
    }
}

TEST(ReplaceWholeFile, WritableFileInAnUnwritableDirectoryIsRewrittenInPlace) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("kraze/bots/kpdm1.cfg", "old content");
    test::shareWithSandbox(dir);
    fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(errorTextOf([] { replaceWholeFile("kraze\\bots\\kpdm1.cfg", "new"); }));
        });
    EXPECT_EQ(result.messages, std::vector<std::string>{""}) << result.describe();
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "new");
}

TEST(ReplaceWholeFile, FullDiskKeepsTheOldContentAndLeavesNoTemporaryFile) {
    QUORVEL_POSIX_ONLY("a file-size limit in a child process");
    GameDir dir;
    dir.write("kraze/bots/kpdm1.cfg", "old content");
    const SandboxResult result =
        runInSandbox(SandboxOptions().limitFileSize(100), [](SandboxChannel& out) {
            out.send(errorTextOf(
                [] { replaceWholeFile("kraze\\bots\\kpdm1.cfg", std::string(500, 'n')); }));
            out.send(errorTextOf(
                [] { replaceWholeFile("kraze\\bots\\fresh.cfg", std::string(101, 'n')); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"Stream write error", "Stream write error"}));
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "old content");
    EXPECT_EQ(entriesOf(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

}  // namespace
}  // namespace quorvel
