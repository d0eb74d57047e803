#include "platform/command_line.h"

#include <string_view>

namespace quorvel {

namespace {

bool isPosixSafe(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    return std::string_view("_@%+:,./-").find(c) != std::string_view::npos;
}

std::string posixWord(const std::string& word) {
    bool safe = !word.empty();
    for (char c : word)
        safe = safe && isPosixSafe(c);
    if (safe)
        return word;
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool isPlainName(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

// "NAME=value" for env: the value quoted on its own when the name needs no quotes, so the
// line reads as the variable it sets.
std::string posixAssignment(const std::string& entry) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || !isPlainName(std::string_view(entry).substr(0, equals)))
        return posixWord(entry);
    const std::string value = entry.substr(equals + 1);
    return entry.substr(0, equals + 1) + (value.empty() ? std::string() : posixWord(value));
}

// The argument as CommandLineToArgvW reads it back: in quotes when it is empty or holds a blank
// or a quote, each quote and the backslashes before a quote (or before the closing quote)
// doubled up by the rules.
std::string windowsArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

bool isCmdSpecial(char c) {
    return std::string_view("\"&|<>^()%!").find(c) != std::string_view::npos;
}

// Every character cmd would act on is escaped, quotes included, so cmd never enters its own
// quoting and hands the program the text as the Windows rules expect it.
std::string cmdEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (isCmdSpecial(c))
            escaped += '^';
        escaped += c;
    }
    return escaped;
}

// A file name for cmd: quoted when it holds a blank (Windows names hold no quote), a "%"
// left to cmd as it is inside quotes.
std::string cmdName(const std::string& name) {
    bool plain = !name.empty();
    for (char c : name)
        plain = plain && c != ' ' && c != '\t' && !isCmdSpecial(c);
    return plain ? name : "\"" + name + "\"";
}

}  // namespace

std::string posixCommandLine(const ProgramStart& start, const EnvironmentChange& environment) {
    // A directory starting with "-" would be read as an option of cd, quoted or not.
    const std::string directory =
        start.directory.starts_with('-') ? "./" + start.directory : start.directory;
    std::string line = "cd " + posixWord(directory) + " && ";
    if (!environment.empty()) {
        line += "env ";
        for (const std::string& name : environment.unset)
            line += "-u " + posixWord(name) + " ";
        for (const std::string& entry : environment.set)
            line += posixAssignment(entry) + " ";
    }
    line += posixWord(start.program);
    for (const std::string& argument : start.arguments)
        line += " " + posixWord(argument);
    return line;
}

std::string cmdCommandLine(const ProgramStart& start) {
    std::string line = "cd /d " + cmdName(start.directory) + " && " + cmdName(start.program);
    for (const std::string& argument : start.arguments)
        line += " " + cmdEscaped(windowsArgument(argument));
    return line;
}

std::string nativeCommandLine(const ProgramStart& start,
                              [[maybe_unused]] const EnvironmentChange& environment) {
#ifdef _WIN32
    return cmdCommandLine(start);
#else
    return posixCommandLine(start, environment);
#endif
}

}  // namespace quorvel
