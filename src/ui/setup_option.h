#pragma once
// The named setup a command line asks for (--setup NAME), looked up before any window exists.

#include <string>

namespace quorvel {

struct CommandLineSetup {
    std::string name;   // the setup's name as on disk, in the program's text; empty when refused
    std::string error;  // a one-line reason, without the program name; empty when found
};

// Looks `argument` (as the system passed it: UTF-8 on Linux) up among the setups of the current
// directory, the game directory.
CommandLineSetup findCommandLineSetup(const std::string& argument);

}  // namespace quorvel
