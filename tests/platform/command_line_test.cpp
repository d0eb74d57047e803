// Writing a program start out as one line for a POSIX shell and for cmd.exe. The POSIX lines
// are also run by a real /bin/sh, which must hand the program exactly the planned arguments.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/shell.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "support/scoped_variable.h"

namespace quorvel {
namespace {

struct LineCase {
    ProgramStart start;
    std::string posix;
    std::string cmd;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, QuotesForEachInterpreter) {
    EXPECT_EQ(posixCommandLine(GetParam().start), GetParam().posix);
    EXPECT_EQ(cmdCommandLine(GetParam().start), GetParam().cmd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        LineCase{{"/usr/bin/wine",
                  {"/games/Kingpin/kingpin.exe", "+game", "kraze", "+exec", "kraze.cfg"},
                  "/games/Kingpin"},
                 "cd /games/Kingpin && /usr/bin/wine /games/Kingpin/kingpin.exe +game kraze "
                 "+exec kraze.cfg",
                 "cd /d /games/Kingpin && /usr/bin/wine /games/Kingpin/kingpin.exe +game kraze "
                 "+exec kraze.cfg"},
        LineCase{
            {"kingpin.exe", {"+game", "my bots", "+exec", "kraze.cfg"}, "C:\\Games\\Kingpin\\"},
            "cd 'C:\\Games\\Kingpin\\' && kingpin.exe +game 'my bots' +exec kraze.cfg",
            "cd /d C:\\Games\\Kingpin\\ && kingpin.exe +game ^\"my bots^\" +exec kraze.cfg"},
        LineCase{{"/opt/wine dir/wine",
                  {"/home/me/Kingpin Games/kingpin.exe"},
                  "/home/me/Kingpin Games"},
                 "cd '/home/me/Kingpin Games' && '/opt/wine dir/wine' "
                 "'/home/me/Kingpin Games/kingpin.exe'",
                 "cd /d \"/home/me/Kingpin Games\" && \"/opt/wine dir/wine\" "
                 "^\"/home/me/Kingpin Games/kingpin.exe^\""},
        // Quotes, backslashes before quotes, cmd's own characters and the empty argument.
        LineCase{{"a.exe", {"it's", "say \"hi\"", "tail\\ \\", "a&b|c", "(x)", "100%", ""}, "D:\\"},
                 "cd 'D:\\' && a.exe 'it'\\''s' 'say \"hi\"' 'tail\\ \\' 'a&b|c' '(x)' 100% ''",
                 "cd /d D:\\ && a.exe it's ^\"say \\^\"hi\\^\"^\" ^\"tail\\ \\\\^\" a^&b^|c ^(x^) "
                 "100^% ^\"^\""},
        // Words a shell would act on: assignment, home, comment, glob, variables, options.
        LineCase{{"x=y", {"~me", "#not", "*.bsp", "$HOME", "-", "\t"}, "-dir"},
                 "cd ./-dir && 'x=y' '~me' '#not' '*.bsp' '$HOME' - '\t'",
                 "cd /d -dir && x=y ~me #not *.bsp $HOME - ^\"\t^\""}));

// What /bin/sh prints running `line`; a failure when it does not end with status 0.
std::string shellOutput(const std::string& line) {
    std::string output;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "no shell for " << line;
        return output;
    }
    char buffer[256];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << line;
    return output;
}

// The POSIX line run by /bin/sh starts the program in the directory with the arguments whole.
TEST(CommandLine, PosixLineRunsAsPlanned) {
    QUORVEL_POSIX_ONLY("a POSIX shell runs the line");
    test::GameDir dir;
    const std::string folder = (dir / "Kingpin 'Games' $x").string();
    std::filesystem::create_directories(folder);
    const std::string program = (dir / "show args.sh").string();
    {
        std::ofstream script(program);
        script << "#!/bin/sh\npwd -P\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const ProgramStart start{
        program, {"+game", "my bots", "it's", "a\"b\\", "", "*", "$HOME"}, folder};
    const std::string line = posixCommandLine(start);
    const std::string output = shellOutput(line);
    EXPECT_EQ(output, folder + "\n[+game]\n[my bots]\n[it's]\n[a\"b\\]\n[]\n[*]\n[$HOME]\n")
        << line;
}

// With an environment change the program runs through env, and /bin/sh gives it exactly the
// changed environment.
TEST(CommandLine, EnvironmentChangeRunsThroughEnv) {
    QUORVEL_POSIX_ONLY("a POSIX shell runs the line");
#ifndef _WIN32
    test::GameDir dir;
    const std::string program = (dir / "show env.sh").string();
    {
        std::ofstream script(program);
        script
            << "#!/bin/sh\necho \"${LC_ALL-unset}|${LANG-unset}|${LC_CTYPE-unset}|${ODD-unset}\"\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const ProgramStart start{program, {}, dir.path().string()};
    const EnvironmentChange change{{"LC_ALL"}, {"LANG=C", "LC_CTYPE=C.UTF-8", "ODD=a b'c", "E="}};
    const std::string line = posixCommandLine(start, change);
    EXPECT_EQ(line, "cd " + dir.path().string() +
                        " && env -u LC_ALL LANG=C LC_CTYPE=C.UTF-8 ODD='a b'\\''c' E= '" + program +
                        "'");
    EXPECT_EQ(posixCommandLine(start, {}), posixCommandLine(start));
    const test::ScopedVariable all("LC_ALL", "C");
    EXPECT_EQ(shellOutput(line), "unset|C|C.UTF-8|a b'c\n");
#endif
}

// Quoting an argument for cmd and reading it back by the Windows rules gives it whole (the
// carets are cmd's and gone before the program reads its command line).
TEST(CommandLine, CmdArgumentsSplitBackWhole) {
    const std::vector<std::string> arguments = {
        "plain",        "two words", "",    "q\"uote", "end\\",
        "mid\\\\\"dle", "\\\\",      "a&b", "%PATH%",  "\t"};
    const std::string line = cmdCommandLine({"p.exe", arguments, "C:\\"});
    const std::string tail = line.substr(std::string("cd /d C:\\ && p.exe ").size());
    std::string unescaped;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (tail[i] == '^' && i + 1 < tail.size())
            ++i;
        unescaped += tail[i];
    }
    EXPECT_EQ(splitWindowsCommandLine(unescaped), arguments) << line;
}

}  // namespace
}  // namespace quorvel
