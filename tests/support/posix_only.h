#pragma once
// Cases that stand on what only a POSIX system gives a test: a child process that drops root's
// rights (fork, setuid), a file-size limit, permission bits, symbolic links any user may make,
// signals and process groups. On Windows such a case is reported as skipped, with the reason.

#include <gtest/gtest.h>

namespace quorvel::test {

// True for a Windows program that Wine runs: a few system answers differ from Windows there.
bool runningUnderWine();

}  // namespace quorvel::test

#ifdef _WIN32
#define QUORVEL_POSIX_ONLY(what) GTEST_SKIP() << "POSIX only: " << (what)
#else
#define QUORVEL_POSIX_ONLY(what) static_cast<void>(what)
#endif
