#pragma once
// Environment variables this process sets for itself alone. What it tells the toolkit it runs on
// concerns no other program: the programs it starts get the environment without them. POSIX.

#include <string>
#include <vector>

namespace quorvel {

// This process's environment as "NAME=value" entries.
std::vector<std::string> currentEnvironment();

// Sets `name` to `value` in this process's environment and keeps it out of childEnvironment().
void setForThisProcessOnly(const std::string& name, const std::string& value);

// `environment` ("NAME=value" entries) without the variables set for this process only.
std::vector<std::string> childEnvironment(std::vector<std::string> environment);

}  // namespace quorvel
