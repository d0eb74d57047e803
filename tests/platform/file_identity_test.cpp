// A save replaces a file's content, not the file: its other names, its access control list and
// its extended attributes stay, and a folder that lets the user write the file but not replace
// it (sticky, another user's) still takes the save. Real hard links, a real ACL set by setfacl
// and checked by writing as the user it names, a real user attribute, a real sticky folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "platform/fault_injection.h"
#include "platform/text_files.h"
#include "support/folder_entries.h"
#include "support/game_dir.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::errorTextOf;
using test::folderEntries;
using test::GameDir;
using test::runInSandbox;
using test::SandboxChannel;
using test::SandboxOptions;
using test::SandboxResult;

// Saves over files that already exist and compares their state before and after: content, inode
// number, link count, owner, access control list and extended attributes. The inode number tells
// two ways of saving apart: an unchanged one means the file was rewritten in place, a different
// one that another file took over the name. State is therefore recorded before the save, as it
// can't be recovered afterwards. Saves use names relative to the current directory while checks go
// through the `GameDir`, so both must mean the same folder.
struct stat statusOf(const fs::path& path) {
    struct stat info {};
    // Throwing keeps a zeroed struct from passing as a real status: two failed calls would
    // otherwise agree on inode 0.
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("stat " + path.string() + ": " + std::strerror(errno));
    return info;
}

// What a shell command printed, and whether it succeeded.
struct CommandResult {
    bool succeeded = false;
    std::string output;
};

// The shell's error text is folded into the output, so that a failed assertion can show why a
// command did not work. `pclose` waits for the command and gives its status, and zero alone counts
// as success. A tool that isn't installed thus gives a failure with the shell's own message in
// `output`.
CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    // The buffer is not NUL-terminated, so the count from `fread` decides how much is appended; a
    // count of 0 ends the loop.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, got);
    result.succeeded = ::pclose(pipe) == 0;
    return result;
}

// Single quotes keep the shell from splitting a path at spaces or expanding a `$` in it. The path
// itself must hold no single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The file's access control list as getfacl writes it, without the header that names the file.
std::string aclOf(const fs::path& path) {
    // With `--numeric` the user shows as a number, so a caller can look for `user:<id>:rw-`
    // whether or not the system has a name for that id.
    const CommandResult result = run("getfacl --omit-header --numeric " + quoted(path));
    if (!result.succeeded)
        throw std::runtime_error("getfacl: " + result.output);
    return result.output;
}

#ifdef __linux__
// Whether the file system under `path` keeps extended attributes of the given namespace at all;
// only a kernel or file system without them may skip a case.
bool keepsAttributes(const fs::path& path, const char* key) {
    // The probe is removed at once, because a later test expects the file's attribute list to hold
    // exactly one name.
    if (::setxattr(path.c_str(), key, "probe", 5, 0) == 0) {
        ::removexattr(path.c_str(), key);
        return true;
    }
    // An error other than ENOTSUP still answers true, so the test goes on and fails at its own
    // call instead of being skipped quietly.
    return errno != ENOTSUP;
}

// The kernel returns the names back to back, each ended by a NUL. For "user.a\0user.b\0" the size
// is 14: the first name ends at 6, the second starts at 7 and ends at 13, and start 14 stops the
// loop. A list of more than 4096 bytes makes the call fail, and so throws. Sorting makes two lists
// comparable whatever order they came in.
std::vector<std::string> attributeNamesOf(const fs::path& path) {
    std::string list(4096, '\0');
    const ssize_t size = ::listxattr(path.c_str(), list.data(), list.size());
    if (size < 0)
        throw std::runtime_error("listxattr " + path.string() + ": " + std::strerror(errno));
    list.resize(static_cast<std::size_t>(size));
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A missing attribute comes back as text instead of an exception, so the comparison in the test
// fails and prints the reason. Values longer than 256 bytes end up there too.
std::string attributeOf(const fs::path& path, const char* key) {
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), key, value.data(), value.size());
    if (size < 0)
        return std::string("(none: ") + std::strerror(errno) + ")";
    value.resize(static_cast<std::size_t>(size));
    return value;
}
#endif

TEST(FileIdentity, AFileWithMoreThanOneNameStaysOneFile) {
    GameDir dir;
    dir.write("Quorvel.qvl", "old settings");
    // The old text has 37 characters and the new one 12, so a rewrite in place that did not
    // shorten the file would leave an old tail behind.
    dir.write("kraze/bots/kpdm1.cfg", "old bot file, longer than the new one");
    // Had the save put a new file under the first name, this second name would still lead to the
    // old content.
    fs::create_hard_link(dir / "Quorvel.qvl", dir / "kraze/Quorvel.qvl");
    fs::create_hard_link(dir / "kraze/bots/kpdm1.cfg", dir / "cnbot/botdef/kpdm1.cfg");
    const ino_t settings = statusOf(dir / "Quorvel.qvl").st_ino;
    const ino_t botFile = statusOf(dir / "kraze/bots/kpdm1.cfg").st_ino;

    replaceWholeFile("Quorvel.qvl", "new settings");
    replaceWholeFileReportingCodes("kraze\\bots\\kpdm1.cfg", "new bot file");

    EXPECT_EQ(dir.read("kraze/Quorvel.qvl"), "new settings");
    EXPECT_EQ(dir.read("cnbot/botdef/kpdm1.cfg"), "new bot file");
    EXPECT_EQ(statusOf(dir / "Quorvel.qvl").st_ino, settings);
    EXPECT_EQ(statusOf(dir / "kraze/bots/kpdm1.cfg").st_ino, botFile);
    EXPECT_EQ(statusOf(dir / "Quorvel.qvl").st_nlink, 2u);
    // The full list of entries also catches a temporary file left behind by the save.
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{"Quorvel.qvl", "cnbot", "kraze"}));
    EXPECT_EQ(folderEntries(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

TEST(FileIdentity, AUserAnAclLetsWriteMayStillWriteAfterASave) {
#ifdef __linux__
    if (!test::runningAsRoot())
        GTEST_SKIP() << "needs a second user to write as: the sandbox changes user as root only";
    GameDir dir;
    dir.write("Quorvel.qvl", "old");
    const fs::path file = dir / "Quorvel.qvl";
    // With mode 0600 the sandbox user gets no access from the permission bits, so the right to
    // write can come only from the list entry added below.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    if (!keepsAttributes(file, "user.quorvel.probe"))
        GTEST_SKIP() << "the file system under " << dir.path() << " keeps no extended attributes";
    const CommandResult granted =
        run("setfacl -m u:" + std::to_string(test::sandboxUserId) + ":rw " + quoted(file));
    ASSERT_TRUE(granted.succeeded) << granted.output;
    const std::string acl = aclOf(file);
    ASSERT_NE(acl.find("user:" + std::to_string(test::sandboxUserId) + ":rw-"), std::string::npos)
        << acl;

    replaceWholeFile("Quorvel.qvl", "saved by its owner");
    EXPECT_EQ(aclOf(file), acl);
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(errorTextOf([] { replaceWholeFile("Quorvel.qvl", "saved through the ACL"); }));
        });
    // One empty message means the child's save threw nothing; an error would appear here as its
    // text.
    EXPECT_EQ(result.messages, std::vector<std::string>{""}) << result.describe();
    EXPECT_EQ(dir.read("Quorvel.qvl"), "saved through the ACL");
    EXPECT_EQ(aclOf(file), acl);
    // A file created by the child would belong to the child's user, so owner 0 shows that the save
    // kept root's file.
    EXPECT_EQ(statusOf(file).st_uid, 0u);
#else
    GTEST_SKIP() << "access control lists as extended attributes are Linux's";
#endif
}

TEST(FileIdentity, KeepsUserAttributesAndTakesNoAclFromTheFolder) {
#ifdef __linux__
    GameDir dir;
    dir.write("kraze/bots/kpdm1.cfg", "old");
    const fs::path file = dir / "kraze/bots/kpdm1.cfg";
    if (!keepsAttributes(file, "user.quorvel.probe"))
        GTEST_SKIP() << "the file system under " << dir.path() << " keeps no user attributes";
    // 11 is the length of the text without its NUL, which is why the value read back equals the
    // plain string.
    ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "from the CD", 11, 0), 0);
    // A new file in the folder would be given this list; the old file has none.
    const CommandResult inherited = run("setfacl -d -m u:" + std::to_string(test::sandboxUserId) +
                                        ":r " + quoted(dir / "kraze/bots"));
    ASSERT_TRUE(inherited.succeeded) << inherited.output;
    const std::string acl = aclOf(file);
    const std::vector<std::string> names = attributeNamesOf(file);
    ASSERT_EQ(names, std::vector<std::string>{"user.origin"});
    const ino_t before = statusOf(file).st_ino;

    replaceWholeFile("kraze\\bots\\kpdm1.cfg", "new");

    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "new");
    // This file has a single name and its attributes can be copied, so nothing forces a rewrite in
    // place.
    EXPECT_NE(statusOf(file).st_ino, before) << "a plain file is still replaced whole";
    EXPECT_EQ(attributeOf(file, "user.origin"), "from the CD");
    EXPECT_EQ(attributeNamesOf(file), names);
    // A list inherited from the folder would show here as an extra user entry, and in the names
    // above as an attribute of its own.
    EXPECT_EQ(aclOf(file), acl);
    EXPECT_EQ(folderEntries(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
#else
    GTEST_SKIP() << "extended attributes through this interface are Linux's";
#endif
}

// Any step of the copy that fails keeps the old file and writes it where it is.
TEST(FileIdentity, AttributesThatCannotBeCopiedKeepTheOldFile) {
#ifdef __linux__
    // Each round makes a later attribute call fail, on a fresh directory, until a round passes
    // with no fault fired. If a save made four such calls, rounds 1 to 4 would fire and count as
    // steps, and round 5 would end the loop. The cap of 50 stops a save that never gets past its
    // faults.
    long steps = 0;
    for (long nth = 1;; ++nth) {
        ASSERT_LT(nth, 50) << "the copy of the attributes never got through";
        SCOPED_TRACE("attribute call " + std::to_string(nth));
        GameDir dir;
        dir.write("Quorvel.qvl", "old");
        const fs::path file = dir / "Quorvel.qvl";
        if (!keepsAttributes(file, "user.quorvel.probe"))
            GTEST_SKIP() << "the file system under " << dir.path() << " keeps no user attributes";
        ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "kept", 4, 0), 0);
        const ino_t before = statusOf(file).st_ino;
        // Armed only after the setup and disarmed before the checks, so that the fault is meant
        // for the save alone.
        faults::arm(nth, EPERM, faults::Call::Attributes);
        const std::string text = errorTextOf([] { replaceWholeFile("Quorvel.qvl", "new"); });
        const bool fired = faults::fired();
        faults::disarm();
        // A failed copy is no error to the caller: the save falls back to the old file and still
        // succeeds.
        EXPECT_EQ(text, "");
        EXPECT_EQ(dir.read("Quorvel.qvl"), "new");
        EXPECT_EQ(attributeOf(file, "user.origin"), "kept");
        EXPECT_EQ(folderEntries(dir.path()),
                  (std::vector<std::string>{"Quorvel.qvl", "cnbot", "kraze"}));
        if (!fired) {
            EXPECT_NE(statusOf(file).st_ino, before);
            break;
        }
        EXPECT_EQ(statusOf(file).st_ino, before) << "rewritten in place";
        ++steps;
    }
    // Listing the old file's, reading and setting its one attribute, listing the new file's.
    EXPECT_GE(steps, 4);
#else
    GTEST_SKIP() << "extended attributes through this interface are Linux's";
#endif
}

// In a sticky folder an entry can be renamed over or deleted only by its owner, the folder's owner
// or root. The child is none of these, yet mode 0666 lets it write the file, so writing in place
// is the way left.
TEST(FileIdentity, AWritableFileInAStickyFolderOfAnotherUserIsRewrittenInPlace) {
    if (!test::runningAsRoot())
        GTEST_SKIP() << "needs a folder of another user: the sandbox changes user as root only";
    GameDir dir;
    dir.write("kraze/bots/kpdm1.cfg", "old");
    // Anybody may add files to the folder and write this one; only root may replace it.
    fs::permissions(dir / "kraze/bots", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(dir / "kraze/bots/kpdm1.cfg",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    const ino_t before = statusOf(dir / "kraze/bots/kpdm1.cfg").st_ino;
    const SandboxResult result =
        runInSandbox(SandboxOptions().unprivileged(), [](SandboxChannel& out) {
            out.send(errorTextOf([] { replaceWholeFile("kraze\\bots\\kpdm1.cfg", "new"); }));
            out.send(errorTextOf(
                [] { replaceWholeFileReportingCodes("kraze\\bots\\kpdm1.cfg", "newer"); }));
        });
    EXPECT_EQ(result.messages, (std::vector<std::string>{"", ""})) << result.describe();
    // The two saves write different texts, so "newer" shows that the second one took effect as
    // well and did not merely report success.
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "newer");
    EXPECT_EQ(statusOf(dir / "kraze/bots/kpdm1.cfg").st_ino, before);
    EXPECT_EQ(statusOf(dir / "kraze/bots/kpdm1.cfg").st_uid, 0u);
    EXPECT_EQ(folderEntries(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

}  // namespace
}  // namespace quorvel
