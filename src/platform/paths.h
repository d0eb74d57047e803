#pragma once
// Paths arrive Windows-style ("kraze\bots", "..\..") from the settings and handlers.

#include <string>
#include <string_view>

namespace quorvel {

// Turns every "\" into the native separator (a no-op on Windows).
std::string nativePath(std::string_view windowsStylePath);

// The native directory separator as text: "\" on Windows, "/" elsewhere.
std::string_view nativeSeparator();

}  // namespace quorvel
