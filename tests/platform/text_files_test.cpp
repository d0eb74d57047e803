// Text files on a real temporary game directory. Permission cases run in an unprivileged child
// (root ignores permissions) and full-disk cases under a file-size limit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Exercises the text-file functions on real files and compares both the bytes left on disk and the
// error texts. Names go in with backslashes as the program writes them, while the checks look at
// the same files through slash paths. Cases that need fewer rights, a file-size limit or a time
// limit run their calls in a sandbox child, which sends its results back as messages for the
// parent to check, because a failed expectation inside the child would not count in the parent. An
// empty error text means that the call threw nothing. Replacements normally go through a temporary
// file beside the target and fall back to rewriting in place when the folder takes no new files,
// so many tests also list the folder afterwards.
std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links, so for a link these are the target's bits. The mask drops anything in
// the value that is not a mode bit.
fs::perms permissionsOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(FileExists, FilesCountDirectoriesDoNot) {
    GameDir dir;
    dir.write("kraze/bots/b.cfg", "x");
    // Both separators have to reach the same file, also on systems where a backslash is an
    // ordinary character in a file name.
    EXPECT_TRUE(fileExists("kraze\\bots\\b.cfg"));
    EXPECT_TRUE(fileExists("kraze/bots/b.cfg"));
    EXPECT_FALSE(fileExists("kraze\\bots"));
    EXPECT_FALSE(fileExists("kraze\\bots\\missing.cfg"));
    // A missing folder on the way is a plain "no", not an error, unlike the failing status call in
    // the next test.
    EXPECT_FALSE(fileExists("nodir\\b.cfg"));
}

TEST(FileExists, AFailingTestIsAnErrorNotAMissingFile) {
    GameDir dir;
    dir.write("kraze/bots/b.cfg", "x");
    // The fault is armed for the status call, after the file has been written, so that it strikes
    // inside fileExists and not in the preparation.
    faults::arm(1, test::failure::ioFailure, faults::Call::Status);
    EXPECT_EQ(errorTextOf([] { (void)fileExists("kraze\\bots\\b.cfg"); }), "I/O error 1117");
    // Disarmed before the file is read again. The check above is an EXPECT, not an ASSERT, so this
    // line is reached even when that check fails.
    faults::disarm();
    EXPECT_EQ(dir.read("kraze/bots/b.cfg"), "x");
}

TEST(CreateEmptyFile, CreatesAndTruncatesOrFailsWithCode) {
    GameDir dir;
    // The folder kraze/bots comes with GameDir; nothing here has to create it first.
    createEmptyFile("kraze\\bots\\new.cfg");
    EXPECT_EQ(dir.read("kraze/bots/new.cfg"), "");
    dir.write("kraze/bots/old.cfg", "content");
    createEmptyFile("kraze\\bots\\old.cfg");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "");
    // The two failures are told apart: a directory in the way is refused access, while a missing
    // folder makes the name itself invalid.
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
    // Far longer than the 42 bytes written below (29 + 2 + 11, line ends included), so without
    // truncation 958 of these letters would remain behind the new text.
    dir.write("kraze/kraze.cfg", std::string(1000, 'z'));
    LineWriter writer("kraze\\kraze.cfg");
    writer.writeLine("set hostname \"Kingpin Host\"");
    writer.writeLine("");
    writer.writeLine("map kpdm1");
    // Closed before the read, so that the comparison sees the finished file.
    writer.close();
    EXPECT_EQ(dir.read("kraze/kraze.cfg"), "set hostname \"Kingpin Host\"\r\n\r\nmap kpdm1\r\n");
}

TEST(LineWriter, CreationFailuresCarryTheCode) {
    GameDir dir;
    // The constructor opens the file and throws by itself, so these failures appear before any
    // line is written.
    EXPECT_EQ(errorTextOf([] { LineWriter writer("nodir\\kraze.cfg"); }), "Invalid filename");
    EXPECT_EQ(errorTextOf([] { LineWriter writer("kraze"); }), "File access denied");
}

TEST(LineWriter, FullDiskGivesIoError112AndKeepsTheLinesBefore) {
    QUORVEL_POSIX_ONLY("a file-size limit in a child process");
    GameDir dir;
    // The first line ends at byte 12 and the second would end at byte 24, past the limit of 20.
    const SandboxResult result =
        runInSandbox(SandboxOptions().limitFileSize(20), [](SandboxChannel& out) {
            out.send(errorTextOf([] {
                // close is not called here, so the error has to come out of the writing itself.
                LineWriter writer("kraze.cfg");
                writer.writeLine("0123456789");  // 12 bytes
                writer.writeLine("0123456789");  // crosses the limit
                writer.writeLine("never");
            }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, std::vector<std::string>{"I/O error 112"});
    // Just the first 12 bytes are compared: the second line may have been written in part, up to
    // the limit, before the error.
    EXPECT_EQ(dir.read("kraze.cfg").substr(0, 12), "0123456789\r\n");
    // The exception from the second line leaves the lambda, so the third writeLine is not reached.
    EXPECT_EQ(dir.read("kraze.cfg").find("never"), std::string::npos);
}

TEST(LineWriter, ReadOnlyFileIsAccessDeniedForAnOrdinaryUser) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("kraze/kraze.cfg", "old");
    // The file exists and may be read, so the refusal can come only from opening it for writing.
    // The old content checked at the end shows that it was not truncated first.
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
    // The explicit length carries the text past its embedded zero byte. It counts the ten
    // characters written plus the literal's closing zero, so with the two bytes appended the file
    // holds 13 bytes, two of them zero.
    const std::string bytes = std::string("a\r\nb\nc\rd\0e", 11) + "\xe4\xff";
    dir.write("kraze/bots/x.cfg", bytes);
    EXPECT_EQ(readWholeFile("kraze\\bots\\x.cfg"), bytes);
    dir.write("empty.cfg", "");
    // An empty file is a successful read of nothing, not a failure to open.
    EXPECT_EQ(readWholeFile("empty.cfg"), "");
}

TEST(ReadWholeFile, CannotOpenNamesTheFileAsPassed) {
    GameDir dir;
    // A missing file, a directory and a missing folder all give the same wording without a reason,
    // and the name keeps its backslashes even where the system was asked with slashes.
    EXPECT_EQ(errorTextOf([] { readWholeFile("Quorvel.qvl"); }), "Cannot open file Quorvel.qvl");
    EXPECT_EQ(errorTextOf([] { readWholeFile("kraze\\bots"); }), "Cannot open file kraze\\bots");
    EXPECT_EQ(errorTextOf([] { readWholeFile("nodir\\x"); }), "Cannot open file nodir\\x");
}

TEST(ReadWholeFile, UnreadableFileCannotBeOpened) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    GameDir dir;
    dir.write("Quorvel.qvl", "secret");
    // Write permission without read permission: the file is there, but opening it for reading
    // fails for a user without root's rights.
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
    // 5000 bytes replaced by 5: a tail of the old content would show at once.
    dir.write("kraze/bots/old.cfg", std::string(5000, 'o'));
    replaceWholeFile("kraze\\bots\\old.cfg", "short");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "short");
    // Empty content still has to leave a file behind, of length zero.
    replaceWholeFile("kraze\\bots\\old.cfg", "");
    EXPECT_EQ(dir.read("kraze/bots/old.cfg"), "");
    // The listing includes names that begin with a dot, so a hidden temporary file left behind on
    // POSIX would show up here as well.
    EXPECT_EQ(entriesOf(dir / "kraze/bots"), (std::vector<std::string>{"new.cfg", "old.cfg"}));
}

TEST(ReplaceWholeFile, KeepsThePermissionBits) {
    QUORVEL_POSIX_ONLY("permission bits");
    GameDir dir;
    dir.write("Quorvel.qvl", "old");
    // Mode 0641, an unlikely default for a new file because of its lone execute bit for others.
    // The replacement can have it only if the bits were carried over from the old file.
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
    // Renaming a temporary file onto the link would turn the link into a regular file and leave
    // the real one with its old content, so the replacement has to work on the target.
    fs::create_symlink("real/Quorvel.qvl", dir / "Quorvel.qvl");
    // The target is relative to the folder of the link, so from cnbot it names
    // kraze/bots/dangling.cfg. That file does not exist yet and has to be created through the
    // link.
    fs::create_symlink("../kraze/bots/dangling.cfg", dir / "cnbot/link.cfg");
    replaceWholeFile("Quorvel.qvl", "new");
    replaceWholeFile("cnbot\\link.cfg", "made");
    // symlink_status looks at the link itself; status would follow it and report the regular file
    // behind it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "Quorvel.qvl")));
    EXPECT_EQ(dir.read("real/Quorvel.qvl"), "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "cnbot/link.cfg")));
    EXPECT_EQ(dir.read("kraze/bots/dangling.cfg"), "made");
    // The folder of the target is the one to list, since a temporary file belongs beside the real
    // file, not beside the link.
    EXPECT_EQ(entriesOf(dir / "real"), std::vector<std::string>{"Quorvel.qvl"});
}

TEST(ReplaceWholeFile, ADirectoryOfThatNameCannotBeCreated) {
    GameDir dir;
    // Here too the error carries the name as passed and no reason, whether a directory has the
    // name or the folder is missing.
    EXPECT_EQ(errorTextOf([] { replaceWholeFile("kraze", "x"); }), "Cannot create file kraze");
    EXPECT_EQ(errorTextOf([] { replaceWholeFile("nodir\\x.cfg", "x"); }),
              "Cannot create file nodir\\x.cfg");
}

// The permission cases, each run as an ordinary user.
struct RefusalCase {
    const char* title;
    // Runs in the parent after the directory has been shared with the sandbox, so the bits it sets
    // are the last change before the child starts.
    std::function<void(const GameDir&)> prepare;
    // As handed to replaceWholeFile, with backslashes; the test derives the slash form for its own
    // look at the file.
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
             // The folder stays writable, and on POSIX a rename needs rights on the folder, not on
             // the file it replaces. A replacement that just renamed would therefore succeed, so
             // the file's own bits have to be looked at.
             fs::permissions(dir / "Quorvel.qvl", fs::perms::owner_read);
         },
         "Quorvel.qvl", "Cannot create file Quorvel.qvl", "old"},
        {"read-only file in a read-only directory",
         [](const GameDir& dir) {
             dir.write("kraze/bots/kpdm1.cfg", "old");
             fs::permissions(dir / "kraze/bots/kpdm1.cfg", fs::perms::owner_read);
             // Read and execute let the folder be listed and entered, but no entry can be added or
             // removed. Neither a temporary file nor a rewrite in place is possible.
             fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "kraze\\bots\\kpdm1.cfg", "Cannot create file kraze\\bots\\kpdm1.cfg", "old"},
        {"new file in a directory without write permission",
         [](const GameDir& dir) {
             // With no existing file there is nothing to rewrite in place, so the closed folder
             // decides.
             fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "kraze\\bots\\new.cfg", "Cannot create file kraze\\bots\\new.cfg", ""},
    };
    for (const RefusalCase& c : cases) {
        // A new directory for every case, because prepare takes away permissions that would spoil
        // the next one.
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
        // On POSIX the backslash form would be looked up as one odd file name, and the check for a
        // missing file would pass for the wrong reason.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        if (c.oldContent.empty()) {
            // The refused save must not leave even an empty file under the new name.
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
    // The folder takes no new file but the old one stays writable, so the temporary file cannot be
    // made and the content has to be written straight into the existing file.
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
            // One byte over the limit and no old file: the failed save must create nothing, which
            // is why the listing below holds just kpdm1.cfg.
            out.send(errorTextOf(
                [] { replaceWholeFile("kraze\\bots\\fresh.cfg", std::string(101, 'n')); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"Stream write error", "Stream write error"}));
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "old content");
    EXPECT_EQ(entriesOf(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

// ---- Only regular files are read, and never past a limit -----------------------------------

// Runs `body` in a child that an alarm ends after a few seconds, so a call that blocks fails the
// test instead of hanging it.
SandboxResult withinSeconds(const std::function<void(SandboxChannel&)>& body) {
    // The alarm is set in the child, where the default action of its signal ends the process, so
    // exitedNormally turns false and the test program itself is left alone. It has to be set
    // before the body, which may block.
    return runInSandbox(SandboxOptions(), [&](SandboxChannel& out) {
#ifndef _WIN32
        ::alarm(5);
#endif
        body(out);
    });
}

TEST(ReadWholeFile, NoRegularFileIsRefusedWithoutWaiting) {
    QUORVEL_POSIX_ONLY("a FIFO and links to /dev/zero and /dev/null");
    GameDir dir;
#ifndef _WIN32
    // Opening a FIFO normally waits for the other end, so a call that opened it without care would
    // hang here. The POSIX-only macro does not keep the body from being compiled on Windows, hence
    // the #ifndef around mkfifo.
    ASSERT_EQ(::mkfifo((dir / "Quorvel.qvl").c_str(), 0644), 0);
#endif
    // Reading this one would not come to an end, as /dev/zero gives bytes without limit.
    fs::create_symlink("/dev/zero", dir / "kraze/bots/zero.cfg");
    // Without a look at the file type this would pass for an empty file, as /dev/null ends at
    // once.
    fs::create_symlink("/dev/null", dir / "kraze/bots/null.cfg");
    const SandboxResult result = withinSeconds([](SandboxChannel& out) {
        out.send(errorTextOf([] { readWholeFile("Quorvel.qvl"); }));
        out.send(errorTextOf([] { readWholeFile("kraze\\bots\\zero.cfg"); }));
        // The answer is the error for a file that cannot be opened, not the empty result for one
        // that is too long.
        out.send(errorTextOf([] { (void)readWholeFileUpTo("kraze\\bots\\zero.cfg", 100); }));
        out.send(errorTextOf([] { readWholeFile("kraze\\bots\\null.cfg"); }));
        out.send(errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); }));
        // The same refusal as the line before, but this variant reports the text of the code
        // instead of naming the file.
        out.send(errorTextOf([] { replaceWholeFileReportingCodes("Quorvel.qvl", "new"); }));
    });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(
        result.messages,
        (std::vector<std::string>{
            "Cannot open file Quorvel.qvl", "Cannot open file kraze\\bots\\zero.cfg",
            "Cannot open file kraze\\bots\\zero.cfg", "Cannot open file kraze\\bots\\null.cfg",
            "Cannot create file Quorvel.qvl", "File access denied"}));
    // Neither replacement may have put a regular file in the place of the FIFO.
    EXPECT_TRUE(fs::is_fifo(dir / "Quorvel.qvl"));
}

struct LimitCase {
    const char* title;
    std::size_t size;
    // Measured against the limit of 10 passed in the test. The limit itself still fits: 10 bytes
    // are returned, 11 are not.
    bool fits;
};

TEST(ReadWholeFileUpTo, GivesNothingForAFileOverTheLimit) {
    const LimitCase cases[] = {
        {"empty", 0, true},      {"one under", 9, true},      {"at the limit", 10, true},
        {"one over", 11, false}, {"far over", 100000, false},
    };
    for (const LimitCase& c : cases) {
        GameDir dir;
        const std::string bytes(c.size, 'b');
        dir.write("kraze/bots/x.cfg", bytes);
        const std::optional<std::string> read = readWholeFileUpTo("kraze\\bots\\x.cfg", 10);
        if (c.fits) {
            // The optional is compared with a string, so for the empty file it has to hold an
            // empty string; an optional without a value would not be equal.
            EXPECT_EQ(read, bytes) << c.title;
        } else {
            EXPECT_EQ(read, std::nullopt) << c.title;
        }
    }
}

// The size is looked at first: a file of a gigabyte (sparse, so the test costs no disk) is
// refused without reading it, and no buffer of its size is ever asked for.
TEST(ReadWholeFileUpTo, HugeFileIsRefusedWithoutReadingIt) {
    GameDir dir;
    dir.write("kraze/bots/huge.cfg", "");
    // 2^30 bytes, 64 times the limit of 16 MiB passed below.
    fs::resize_file(dir / "kraze/bots/huge.cfg", std::uintmax_t{1} << 30);
    // Reset after the file has been prepared, so that the count covers just the call under test.
    // Reading any of the content would add a fourth call.
    faults::resetCallCount();
    EXPECT_EQ(readWholeFileUpTo("kraze\\bots\\huge.cfg", 16 * 1024 * 1024), std::nullopt);
    EXPECT_LE(faults::callCount(), 3);  // open, status, close: no read
}

// ---- A symbolic-link loop has a code of its own ---------------------------------------------

TEST(TextFiles, SymbolicLinkLoopIsCode1921) {
    QUORVEL_POSIX_ONLY("symbolic links");
    GameDir dir;
    // Each link names the other, so resolving either does not end at a file.
    fs::create_symlink("b.cfg", dir / "a.cfg");
    fs::create_symlink("a.cfg", dir / "b.cfg");
    // The loop is an error even for fileExists: it cannot tell whether there is a file, so it does
    // not answer false.
    EXPECT_EQ(errorTextOf([] { (void)fileExists("a.cfg"); }), "I/O error 1921");
    // The functions that name the file keep their usual wording and hide the code; the reporting
    // variant and LineWriter show it.
    EXPECT_EQ(errorTextOf([] { readWholeFile("a.cfg"); }), "Cannot open file a.cfg");
    EXPECT_EQ(errorTextOf([] { replaceWholeFile("a.cfg", "x"); }), "Cannot create file a.cfg");
    EXPECT_EQ(errorTextOf([] { replaceWholeFileReportingCodes("a.cfg", "x"); }), "I/O error 1921");
    EXPECT_EQ(errorTextOf([] { LineWriter writer("a.cfg"); }), "I/O error 1921");
}

// ---- Read-only means read-only for everybody ------------------------------------------------

// Runs as whoever runs the tests, root included: a file without any write bit is refused all
// the same, and one with a write bit is left to the system to decide.
TEST(ReplaceWholeFile, FileWithoutAnyWriteBitIsRefusedForEveryUser) {
    struct Case {
        fs::perms bits;
        // False for the one case with a write bit, where the save has to succeed and the new
        // content is expected.
        bool refused;
    };
    const Case cases[] = {
        {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
        {fs::perms::none, true},
        {fs::perms::owner_read | fs::perms::owner_exec, true},
        {fs::perms::owner_read | fs::perms::owner_write, false},
    };
    for (const Case& c : cases) {
        GameDir dir;
        dir.write("Quorvel.qvl", "old");
        // A second file, because a successful first replacement would already have changed the
        // content and the second function could not be judged by it.
        dir.write("kraze/kraze.cfg", "old");
        fs::permissions(dir / "Quorvel.qvl", c.bits);
        fs::permissions(dir / "kraze/kraze.cfg", c.bits);
        // Both calls come before any check, and the bits are compared before read permission is
        // added further down; the other way round the comparison would see the test's own change.
        const std::string text = errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); });
        const std::string codeText =
            errorTextOf([] { replaceWholeFileReportingCodes("kraze\\kraze.cfg", "new"); });
#ifdef _WIN32
        // Windows keeps one thing of the bits, the read-only attribute: set when no write bit is.
        EXPECT_EQ((permissionsOf(dir / "Quorvel.qvl") & fs::perms::owner_write) == fs::perms::none,
                  c.refused);
#else
        // Holds for both outcomes: a refused file is left as it was, and a replaced one takes over
        // the old bits.
        EXPECT_EQ(permissionsOf(dir / "Quorvel.qvl"), c.bits);
#endif
        // Readable again for the look at the content, whoever runs the test.
        for (const char* file : {"Quorvel.qvl", "kraze/kraze.cfg"})
            fs::permissions(dir / file, fs::perms::owner_read, fs::perm_options::add);
        if (c.refused) {
            EXPECT_EQ(text, "Cannot create file Quorvel.qvl");
            EXPECT_EQ(codeText, "File access denied");
            EXPECT_EQ(dir.read("Quorvel.qvl"), "old");
            EXPECT_EQ(dir.read("kraze/kraze.cfg"), "old");
        } else {
            EXPECT_EQ(text, "");
            EXPECT_EQ(codeText, "");
            EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
            EXPECT_EQ(dir.read("kraze/kraze.cfg"), "new");
        }
#ifdef _WIN32
        // A read-only file cannot be deleted on Windows, nor the directory that holds it.
        for (const char* file : {"Quorvel.qvl", "kraze/kraze.cfg"})
            fs::permissions(dir / file, fs::perms::owner_write, fs::perm_options::add);
#endif
    }
}

TEST(ReplaceWholeFile, KeepsOwnerAndGroupWhereTheSystemAllows) {
    QUORVEL_POSIX_ONLY("file owners and groups");
    if (!test::runningAsRoot())
        GTEST_SKIP() << "only root may give a file to another user";
#ifndef _WIN32
    GameDir dir;
    dir.write("Quorvel.qvl", "old");
    dir.write("kraze/bots/kpdm1.cfg", "old");
    ASSERT_EQ(::chown((dir / "Quorvel.qvl").c_str(), 65534, 65534), 0);
    // Owner root with a foreign group. The owner would come out right by itself, as root does the
    // saving, so this file shows that the group is carried over on its own.
    ASSERT_EQ(::chown((dir / "kraze/bots/kpdm1.cfg").c_str(), 0, 65534), 0);
    replaceWholeFile("Quorvel.qvl", "new");
    replaceWholeFile("kraze\\bots\\kpdm1.cfg", "new");
    // The word struct is needed, because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Quorvel.qvl").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    ASSERT_EQ(::stat((dir / "kraze/bots/kpdm1.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
#endif
}

// An ordinary user cannot give the file away: the save works and the file is theirs, as any new
// file of theirs is.
TEST(ReplaceWholeFile, OwnerThatCannotBeKeptDoesNotStopTheSave) {
    QUORVEL_POSIX_ONLY("file owners and a child process without root's rights");
    if (!test::runningAsRoot())
        GTEST_SKIP() << "needs a file of another user in a folder the saver may write";
#ifndef _WIN32
    GameDir dir;
    test::shareWithSandbox(dir);
    dir.write("Quorvel.qvl", "old");
    // Mode 0776: the child is neither the owner nor meant to be in the group, so its right to
    // write comes from the bits for others.
    fs::permissions(dir / "Quorvel.qvl", fs::perms::owner_all | fs::perms::group_all |
                                             fs::perms::others_read | fs::perms::others_write);
    // Owned by root while the child runs without root's rights, so its attempt to restore the
    // owner has to fail, and the save must go on regardless.
    ASSERT_EQ(::chown((dir / "Quorvel.qvl").c_str(), 0, 0), 0);
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); }));
        });
    EXPECT_EQ(result.messages, std::vector<std::string>{""}) << result.describe();
    EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
#endif
}

// ---- The in-place rewrite keeps the old bytes when it fails ---------------------------------

// The settings file in the game directory and a bot file in its folder, both folders closed to
// new files: a write that stops part-way leaves the old bytes, the next one that fits works.
TEST(ReplaceWholeFile, RewriteInPlaceIsWhollyOldOrWhollyNew) {
    QUORVEL_POSIX_ONLY("a child process without root's rights and a file-size limit");
    // The length 17 reaches past the zero byte to the last line end. With the 40 letters the old
    // content is 57 bytes, below the limit of 100, so the old bytes themselves fit.
    const std::string old = std::string("old\r\n\0\xA0 content\r\n", 17) + std::string(40, 'o');
    const char* const names[] = {"Quorvel.qvl", "kraze\\bots\\kpdm1.cfg"};
    // An empty entry closes the game directory itself, the other the bot folder. The order matches
    // that of names.
    const char* const folders[] = {"", "kraze/bots"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        GameDir dir;
        std::string relative = names[i];
        std::replace(relative.begin(), relative.end(), '\\', '/');
        dir.write(relative, old);
        test::shareWithSandbox(dir);
        // Closed after the file has been written and shared, which rules out a temporary file and
        // forces the rewrite in place.
        fs::permissions(dir / folders[i], fs::perms::owner_read | fs::perms::owner_exec);
        const std::string name = names[i];
        const SandboxResult result = runInSandbox(
            SandboxOptions().unprivileged().limitFileSize(100), [&](SandboxChannel& out) {
                out.send(errorTextOf([&] { replaceWholeFile(name, std::string(500, 'n')); }));
                // One byte over the limit, through the variant that reports codes. It starts from
                // whatever the failed call before it left, so both failures have to keep the old
                // bytes.
                out.send(errorTextOf(
                    [&] { replaceWholeFileReportingCodes(name, std::string(101, 'n')); }));
                // Compared inside the child, between the failures and the next save, since that
                // save overwrites the evidence.
                out.send(readWholeFile(name) == old ? "old" : "changed");
                // 5 bytes over 57: the rewrite also has to cut the file down, or the old tail
                // would stay.
                out.send(errorTextOf([&] { replaceWholeFile(name, "short"); }));
            });
        ASSERT_TRUE(result.exitedNormally()) << result.describe();
        EXPECT_EQ(result.messages,
                  (std::vector<std::string>{"Stream write error", "I/O error 112", "old", ""}));
        // Opened again, as a folder without write permission does not let an ordinary user delete
        // the files in it.
        fs::permissions(dir / folders[i], fs::perms::owner_all);
        EXPECT_EQ(dir.read(relative), "short");
    }
}

TEST(ReplaceWholeFile, FailedRewriteInPlaceLeavesTheOldBytes) {
    QUORVEL_POSIX_ONLY("a child process without root's rights and a file-size limit");
    const std::string old = std::string("old\r\n\0\xA0 content\r\n", 17) + std::string(40, 'o');
    GameDir dir;
    dir.write("kraze/bots/kpdm1.cfg", old);
    test::shareWithSandbox(dir);
    fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
    // Ends with the failure, unlike the test before, so the parent sees the bytes and the folder
    // as they remain after the process is gone.
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged().limitFileSize(100), [](SandboxChannel& out) {
            out.send(errorTextOf(
                [] { replaceWholeFile("kraze\\bots\\kpdm1.cfg", std::string(500, 'n')); }));
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Stream write error"});
    fs::permissions(dir / "kraze/bots", fs::perms::owner_all);
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), old);
    EXPECT_EQ(entriesOf(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

// ---- Left-overs of killed replacements ------------------------------------------------------

#ifdef _WIN32
// A child process held in a handle: suspended it runs, ended it stays ended, and its id is not
// given to another process while the handle is open.
class ChildProcess {
public:
    // CreateProcessW may write into its command line, hence a local array and not a pointer to a
    // literal. The thread handle is closed at once, so the child stays suspended; the process
    // handle is kept for end and the destructor.
    ChildProcess() {
        wchar_t line[] = L"cmd.exe /c exit 0";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                              nullptr, &startup, &info_))
            throw std::runtime_error("cannot start cmd.exe: " + std::to_string(::GetLastError()));
        ::CloseHandle(info_.hThread);
    }
    // Also runs after end(), where terminating a second time fails without effect. The handle is
    // closed last, which frees the id.
    ~ChildProcess() {
        ::TerminateProcess(info_.hProcess, 0);
        ::CloseHandle(info_.hProcess);
    }
    // A copy would close the same handle a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::string id() const { return std::to_string(info_.dwProcessId); }
    // TerminateProcess only asks for the end and returns; without the wait the process could still
    // count as running when its id is used.
    void end() {
        ::TerminateProcess(info_.hProcess, 0);
        ::WaitForSingleObject(info_.hProcess, INFINITE);
    }

private:
    PROCESS_INFORMATION info_{};
};

// Replacements on Windows are named "<base>.tmp-<pid>-<n>", beside the file.
const std::string kTemporaryPrefix = "Quorvel.qvl.tmp-";
const std::string kOtherPrefix = ".Quorvel.qvl.tmp-";
#else
// Replacements on POSIX are hidden: ".<base>.tmp-<pid>-<n>", beside the file.
const std::string kTemporaryPrefix = ".Quorvel.qvl.tmp-";
// The naming of the other platform, without the leading dot. A file called so is not a temporary
// file of this build and has to stay.
const std::string kOtherPrefix = "Quorvel.qvl.tmp-";
#endif

TEST(ReplaceWholeFile, RemovesLeftOversOfEndedProcessesOnly) {
    GameDir dir;
    dir.write("Quorvel.qvl", "old");
#ifdef _WIN32
    ChildProcess ended;
    ended.end();
    // Lives until the test returns, so its id still belongs to a running process during the
    // replacement.
    const ChildProcess running;
    const std::string dead = ended.id();
    const std::string alive = running.id();
    const std::string self = std::to_string(::GetCurrentProcessId());
    const std::string otherFile = "other.qvl.tmp-";
#else
    // A process id that surely runs no more: a child that has ended and been waited for.
    const pid_t child = ::fork();
    // The child leaves with _exit, so it does not run the exit handlers or flush the buffers it
    // inherited from the test program.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays in the process table and its id would still
    // look alive.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string dead = std::to_string(child);
    // The parent of the test program serves as a process that is running and is not this one.
    const std::string alive = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::string otherFile = ".other.qvl.tmp-";
#endif
    // Two numbers for the same ended process: every leftover goes, whatever its number and however
    // many digits it has.
    const std::vector<std::string> removed = {kTemporaryPrefix + dead + "-1",
                                              kTemporaryPrefix + dead + "-27"};
    // The last names break the pattern in one place each: no number, a letter after the number, no
    // process id (two dashes in a row), the wrong prefix. A loose match on the beginning of the
    // name would delete them.
    const std::vector<std::string> kept = {
        kTemporaryPrefix + alive + "-1",  // a running instance is still writing it
        kTemporaryPrefix + self + "-99",  // this very process
        otherFile + dead + "-1",          // another file's
        kTemporaryPrefix + dead,          // not a name this program makes
        kTemporaryPrefix + dead + "-1x", kTemporaryPrefix + "-1", kOtherPrefix + dead + "-1",
    };
    for (const std::string& name : removed)
        dir.write(name, "half");
    for (const std::string& name : kept)
        dir.write(name, "half");
    // Clearing up is part of an ordinary replacement of the same file; no separate call is needed.
    replaceWholeFile("Quorvel.qvl", "new");
    EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
    for (const std::string& name : removed)
        EXPECT_FALSE(dir.exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(dir.exists(name)) << name;
}

}  // namespace
}  // namespace quorvel
