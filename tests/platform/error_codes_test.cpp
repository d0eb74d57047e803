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
        {ENOENT, 2},         {ENOTDIR, 3}, {EACCES, 5},   {EPERM, 5},       {EROFS, 5},
        {EISDIR, 5},         {EMFILE, 4},  {ENFILE, 4},   {ENOSPC, 112},    {EFBIG, 112},
        {ENAMETOOLONG, 206}, {EBUSY, 32},  {ETXTBSY, 32}, {EIO, 1117},      {ELOOP, 1921},
        {ENXIO, 2},          {ENODEV, 2},  {EEXIST, 80},  {ENOTEMPTY, 145}, {EXDEV, 17},
        {EINVAL, 87},        {EBADF, 6},   {ENOMEM, 8},   {EAGAIN, 33},     {EOVERFLOW, 223},
        {EMLINK, 1142},      {ENOSYS, 50},
#ifdef EDQUOT  // no disk quotas in the Windows C library
        {EDQUOT, 112},
#endif
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_EQ(windowsCodeFromErrno(c.errnum), c.code) << "errno " << c.errnum;
    }
}

// An errno with no Windows code of its own must never come out as a number that is a Windows
// code of another meaning (ELOOP is 40 on Linux, and 40 is no loop on Windows): it gets a code
// from the application range, from which the errno can be read back.
TEST(ErrorCodes, UnmappedErrnoGetsACodeOfItsOwn) {
    const int unmapped[] = {
        ECONNREFUSED, ENOTSOCK, EPROTO, ENOMSG,
#ifdef EHOSTDOWN  // not in the Windows C library
        EHOSTDOWN,
#endif
    };
    for (const int errnum : unmapped) {
        const int code = windowsCodeFromErrno(errnum);
        EXPECT_EQ(code, kUnmappedErrnoBase + errnum) << "errno " << errnum;
        EXPECT_EQ(systemErrorText(code), "I/O error " + std::to_string(code));
    }
    // Every errno gives a Windows code a user of the Windows build can meet, or one of its own.
    for (int errnum = 1; errnum < 256; ++errnum) {
        const int code = windowsCodeFromErrno(errnum);
        EXPECT_TRUE(code < 2000 || code == kUnmappedErrnoBase + errnum) << "errno " << errnum;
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
