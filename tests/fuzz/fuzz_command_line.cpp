// The Windows command-line splitting on any bytes. Beyond "no crash, no hang":
//
// Quoting an argument the standard way (wrap it in quotes when it is empty or holds a blank, a
// tab, a line break or a quote; inside, put a backslash before each quote and double the
// backslashes that come before a quote or the closing quote) is the exact inverse of the
// splitting rules: 2n backslashes before a quote give n and the quote toggles quoting, 2n+1 give
// n and a literal quote, backslashes elsewhere stand for themselves, and a blank or tab outside
// quotes ends an argument. So for any argument list, joining the quoted arguments with blanks and
// splitting the result gives the list back. Two lists are tried per input:
//   1. the input cut into arguments at its NUL bytes (arguments of any content, empty ones too);
//   2. what the splitter itself makes of the input (up to its first NUL, where a C string ends).
// The program's own quoting for cmd.exe (cmdCommandLine) must give both lists back as well,
// once cmd's carets are gone.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/shell.h"

namespace {

std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\r\"") == std::string::npos) {
        return argument;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char ch : argument) {
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        if (ch == '"') {
            out.append(2 * backslashes + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += ch;
    }
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += quoted(argument);
    }
    return line;
}

// What cmd.exe hands the program of a line: each "^" dropped and the character after it kept.
std::string withoutCarets(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

void requireRoundTrip(const std::vector<std::string>& arguments) {
    const std::string line = joined(arguments);
    if (quorvel::splitWindowsCommandLine(line) != arguments) {
        std::fprintf(stderr, "invariant broken: quoted arguments do not split back [%s]\n",
                     line.c_str());
        std::abort();
    }
    // The program's own line for cmd.exe gives the same arguments once cmd has taken its
    // carets away. A line break ends a cmd line, and Windows names hold none, so such lists
    // are left out.
    for (const std::string& argument : arguments) {
        if (argument.find_first_of("\r\n") != std::string::npos)
            return;
    }
    const std::string prefix = "cd /d C:\\ && p.exe";
    const std::string cmd = quorvel::cmdCommandLine({"p.exe", arguments, "C:\\"});
    const std::string tail = cmd.substr(prefix.size());
    if (cmd.compare(0, prefix.size(), prefix) != 0 ||
        (!arguments.empty() && !tail.starts_with(' ')) ||
        quorvel::splitWindowsCommandLine(withoutCarets(tail)) != arguments) {
        std::fprintf(stderr, "invariant broken: the cmd.exe line does not split back [%s]\n",
                     cmd.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> pieces;
    if (!input.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t nul = input.find('\0', start);
            pieces.push_back(input.substr(start, nul - start));
            if (nul == std::string::npos)
                break;
            start = nul + 1;
        }
    }
    requireRoundTrip(pieces);

    requireRoundTrip(quorvel::splitWindowsCommandLine(input.substr(0, input.find('\0'))));
    return 0;
}
