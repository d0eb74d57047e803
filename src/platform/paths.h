#pragma once
// Paths arrive Windows-style ("kraze\bots", "..\..") from the settings and handlers, in the
// program's Windows-1252 bytes. On POSIX the file system takes "/" and UTF-8 names instead.

#include <string>
#include <string_view>

namespace quorvel {

// The name the file system takes for a path of the program: every "\" becomes the native
// separator, and on POSIX the Windows-1252 bytes become UTF-8. A path that starts with a
// directory the system named (see textFromNativePath) gets that directory's own bytes back.
// A name that does not exist as written matches one that differs in case only, as on Windows
// (see withNameCaseOnDisk). Windows keeps the bytes, for its ANSI calls.
std::string nativePath(std::string_view windowsStylePath);

// The program's text for a path the system gave: on POSIX, UTF-8 becomes Windows-1252. A name
// without a Windows-1252 form (Cyrillic, say, or bytes that are no UTF-8) shows "?" for what
// cannot be shown; its real bytes are kept, so nativePath of the text, or of a path below it,
// finds the same directory again.
std::string textFromNativePath(std::string_view native);

// A text handed to a started program as one of its arguments: UTF-8 on POSIX, unchanged on
// Windows.
std::string nativeArgument(std::string_view text);

// Turns every "\" into "/" on POSIX and nothing else: for a path that is native already.
std::string withNativeSeparators(std::string_view path);

// The native directory separator as text: "\" on Windows, "/" elsewhere.
std::string_view nativeSeparator();

}  // namespace quorvel
