#pragma once
// Locales built for the tests with localedef, into a folder of the build (LOCPATH names it), so
// the tests see translated system messages without the machine having those locales installed.

#include <string>
#include <vector>

namespace quorvel::test {

// The folder holding `locales` ("fr_FR.UTF-8", "fr_FR.ISO-8859-1": a language's source and a
// charmap), each built on first use; "" when localedef or the locale sources are missing.
std::string builtLocales(const std::vector<std::string>& locales);

}  // namespace quorvel::test
