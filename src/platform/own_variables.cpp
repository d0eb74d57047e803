/*
 * Keeps a process-wide list of variable names beside the environment itself.
 * setForThisProcessOnly() adds to it, and childEnvironment() filters the entries it is given
 * against the list as it stands at that moment, so a name set later stays in a result already
 * built.
 */
#include "platform/own_variables.h"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace quorvel {

namespace {

// Process state, as the environment itself is.
std::vector<std::string>& ownNames() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

void setForThisProcessOnly(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    if (std::find(ownNames().begin(), ownNames().end(), name) == ownNames().end())
        ownNames().push_back(name);
}

std::vector<std::string> childEnvironment(std::vector<std::string> environment) {
    // The "=" must follow the name directly: with AB recorded, "AB=1" goes and "ABC=1" stays. The
    // size test keeps that index inside the entry.
    std::erase_if(environment, [](const std::string& entry) {
        return std::any_of(ownNames().begin(), ownNames().end(), [&](const std::string& name) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
    });
    return environment;
}

}  // namespace quorvel
