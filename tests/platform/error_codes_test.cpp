// The error texts the user reads come from these two tables; each row is a code a user can meet.

#include <gtest/gtest.h>
#include <cerrno>
#include <string>

#include "platform/app_error.h"
#include "support/game_dir.h"

namespace quorvel {
namespace {

struct ErrnoCase {
    int errnum;
    int code;
};

TEST(ErrorCodes, ErrnoMapsToWindowsCode) {
    const ErrnoCase cases[] = {
        {ENOENT, 2},         {ENOTDIR, 3}, {EACCES, 5},   {EPERM, 5},    {EROFS, 5},
        {EISDIR, 5},         {EMFILE, 4},  {ENFILE, 4},   {ENOSPC, 112}, {EFBIG, 112},
        {ENAMETOOLONG, 206}, {EBUSY, 32},  {ETXTBSY, 32}, {EIO, 1117},
#ifdef EDQUOT  // no disk quotas in the Windows C library
        {EDQUOT, 112},
#endif
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_EQ(windowsCodeFromErrno(c.errnum), c.code) << "errno " << c.errnum;
    }
}

TEST(ErrorCodes, MissingFileIsTwoAndMissingDirectoryOnTheWayIsThree) {
    test::GameDir dir;
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, "kraze/missing.cfg"), 2);
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, "kraze\\missing.cfg"), 2);
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, "missing"), 2);
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, "nodir/missing.cfg"), 3);
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, "nodir\\bots"), 3);
    EXPECT_EQ(windowsCodeFromErrno(ENOENT, (dir / "nodir/deeper/x").string()), 3);
}

TEST(ErrorCodes, CodeGivesUserText) {
    const std::pair<int, std::string> cases[] = {
        {2, "File not found"},     {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"}, {112, "I/O error 112"},  {32, "I/O error 32"},
        {206, "I/O error 206"},    {0, "I/O error 0"},      {-1, "I/O error -1"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(systemErrorText(code), text);
        const IoError error(code);
        EXPECT_EQ(error.what(), text);
        EXPECT_EQ(error.code(), code);
    }
}

}  // namespace
}  // namespace quorvel
