/*
 * Converts text between the ANSI code page and UTF-16 on Windows; elsewhere it compiles to
 * nothing. Each direction asks the system for the length first, then fills a string of that size.
 */
#include "platform/system_calls.h"

namespace quorvel::sys {

#ifdef _WIN32

std::wstring widen(const std::string& text) {
    // The conversion call treats a size of 0 as an error, so empty text stops here.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

#endif

}  // namespace quorvel::sys
