#pragma once
// The program's texts are Windows-1252 bytes, as the game and the Windows build read them; a
// POSIX file system names files in UTF-8. These convert between the two.

#include <string>
#include <string_view>

namespace quorvel {

// UTF-8 for Windows-1252 bytes. The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number, as Windows converts them, so
// every byte text has a UTF-8 form and comes back unchanged.
std::string utf8FromWindows1252(std::string_view bytes);

// The lower-case form of a Windows-1252 letter (the ASCII ones, the Latin-1 ones but the
// multiplication sign, and the five of the 0x80 row that have a capital); any other byte as it is.
char lowerWindows1252(char c);

// The Windows-1252 form of UTF-8 text, with "?" for each character that has none and for each
// byte that is not valid UTF-8. `exact`, when given, is set to whether nothing was replaced.
std::string windows1252FromUtf8(std::string_view text, bool* exact = nullptr);

// Whether `text` is valid UTF-8 throughout (no overlong forms, no surrogates).
bool isUtf8(std::string_view text);

}  // namespace quorvel
