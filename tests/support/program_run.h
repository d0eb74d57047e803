#pragma once
// The quorvel program started from outside, as a user starts it (fork and exec), for the tests
// of the program itself. POSIX. The test target defines QUORVEL_PROGRAM, the program's path.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

using Strings = std::vector<std::string>;
using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

struct Outcome {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with `arguments` in the current directory, the environment changed by
// `changes`, its output going to files in `scratch`. Unless `changes` says otherwise, its runtime
// folder is in `scratch` too: without one Qt makes $TMPDIR/runtime-$USER and leaves it.
inline pid_t start(const Strings& arguments, const Environment& changes,
                   const std::filesystem::path& scratch) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!changes.contains("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = scratch / "runtime";
        std::error_code error;
        std::filesystem::create_directories(runtime, error);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, error);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    if (!freopen((scratch / "out").c_str(), "w", stdout) ||
        !freopen((scratch / "err").c_str(), "w", stderr))
        _exit(126);
    std::vector<char*> argv{const_cast<char*>(QUORVEL_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(QUORVEL_PROGRAM, argv.data());
    _exit(127);
}

// Waits for the program started by start() and reads what it wrote.
inline Outcome finish(pid_t pid, const std::filesystem::path& scratch) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome outcome;
    if (WIFEXITED(raw))
        outcome.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        outcome.signal = WTERMSIG(raw);
    outcome.out = readAll(scratch / "out");
    outcome.err = readAll(scratch / "err");
    return outcome;
}

}  // namespace quorvel::test
