#pragma once
// Paths arrive Windows-style ("kraze\bots", "..\..") from the settings and handlers.

#include <string>
#include <string_view>

namespace quorvel {

// Turns every "\" into the native separator (a no-op on Windows).
std::string nativePath(std::string_view windowsStylePath);

// Turns every "\" into "/" on POSIX and nothing else: for a path that is native already.
std::string withNativeSeparators(std::string_view path);

// The native directory separator as text: "\" on Windows, "/" elsewhere.
std::string_view nativeSeparator();

}  // namespace quorvel
