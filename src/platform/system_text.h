#pragma once
// Texts that come from the system and from Wine, each in the encoding it comes in, made into the
// program's Windows-1252 text once, where they become part of an error.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The system's message for `errnum` in the program's text: the locale's words (strerror, in the
// locale's codeset). When Windows-1252 cannot hold them (Cyrillic, say), the untranslated
// English message, which it always can.
std::string systemMessage(int errnum);

// `bytes` in the codeset `codeset` (an iconv name: "UTF-8", "ISO-8859-1", "CP850" ...) as the
// program's text, "?" for what Windows-1252 cannot hold. `exact`, when given, is set to whether
// nothing was replaced. An unknown codeset is taken as UTF-8, as is every codeset on Windows,
// where only Wine's side (not built there) needs the others.
std::string programTextFrom(std::string_view bytes, const char* codeset, bool* exact = nullptr);

// The OEM code page (an iconv name) in which Windows programs under Wine, started with
// `environment` ("NAME=value" entries), write their console output: the one of the Windows
// locale Wine makes of the character type's locale, United States English when that locale is
// not installed or is C.
std::string wineConsoleCodePage(const std::vector<std::string>& environment);

// Wine's output as the program's text. Wine's own lines (its loader, its debug channels, the
// front end's notices) are UTF-8 or ASCII; what a Windows program writes is in `codePage`. A line
// that is valid UTF-8 is taken as UTF-8, any other as `codePage`.
std::string wineOutputText(std::string_view output, const std::string& codePage);

}  // namespace quorvel
