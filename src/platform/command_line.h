#pragma once
// A program start written out as one line a user can paste into a command interpreter.

#include <string>
#include <vector>

namespace quorvel {

// What the shell's open starts for a program file.
struct ProgramStart {
    std::string program;                 // the file that runs
    std::vector<std::string> arguments;  // after the program's own name, each one whole
    std::string directory;               // the working directory, native
    friend bool operator==(const ProgramStart&, const ProgramStart&) = default;
};

// How a start's environment differs from the program's own: the names it removes, then the
// "NAME=value" entries it sets.
struct EnvironmentChange {
    std::vector<std::string> unset;
    std::vector<std::string> set;
    bool empty() const { return unset.empty() && set.empty(); }
};

// "cd DIR && PROGRAM ARGS..." for a POSIX shell: each word single-quoted when it holds anything
// but letters, digits and "_@%+:,./-", a "'" written as '\''. With an environment change the
// program runs through env: "cd DIR && env -u NAME NAME=value PROGRAM ARGS...".
std::string posixCommandLine(const ProgramStart& start, const EnvironmentChange& environment = {});

// "cd /d DIR && PROGRAM ARGS..." for cmd.exe. Each argument is quoted so that the Windows rules
// (CommandLineToArgvW) give it back whole, and cmd's own characters ("&|<>^()%!) outside quotes
// are escaped with "^".
std::string cmdCommandLine(const ProgramStart& start);

// The line for this platform's interpreter: cmd.exe on Windows, a POSIX shell elsewhere (where
// `environment` applies; a Windows start changes none).
std::string nativeCommandLine(const ProgramStart& start, const EnvironmentChange& environment = {});

}  // namespace quorvel
