/*
 * Converts text between Windows-1252 and UTF-8, with a Unicode code point as the middle step in
 * both directions. One table serves both: indexed by byte when encoding to UTF-8, searched by
 * value when going back. The UTF-8 decoder also backs the validity test, so conversion and test
 * agree on what is malformed. Nothing here keeps state between calls.
 */
#include "platform/windows_1252.h"

#include <array>
#include <cstdint>

namespace quorvel {

namespace {

// The code points of the bytes 0x80 to 0x9F; the rest of the bytes are their own code point.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes that Windows-1252 leaves unassigned, such as 0x81, map to themselves in the table, so
// every byte has a code point and survives a round trip.
char32_t codePointOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The byte for a code point, or -1 when Windows-1252 has none.
int byteOf(char32_t codePoint) {
    // 0x80 to 0x9F must go through the table: U+0081 is found there, but U+0080 is not, since byte
    // 0x80 stands for U+20AC.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Three bytes are enough because the largest code point in the table is 0x2122. For example,
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    const auto put = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    const auto value = static_cast<std::uint32_t>(c);
    if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0 | (value >> 6));
        put(0x80 | (value & 0x3F));
    } else {
        put(0xE0 | (value >> 12));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    }
}

// Decodes one UTF-8 character at `at`; its length in `length`, or -1 and length 1 for a byte
// that starts no valid character (overlong forms and surrogates included).
std::int32_t decodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return -1;
    }
    // `at` is below the size, so the subtraction cannot wrap. A three-byte lead with two bytes
    // left gives 2 >= 2 and is refused before any read past the end.
    if (count >= text.size() - at)
        return -1;
    for (std::size_t i = 1; i <= count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    // `minimum` catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    // Set only on success; after a failure the length stays 1, so the caller resumes at the very
    // next byte.
    length = count + 1;
    return static_cast<std::int32_t>(value);
}

}  // namespace

char lowerWindows1252(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<char>(u + 0x20);
    // 0x9F needs its own case because its lower-case form, 0xFF, is not 0x10 away.
    switch (u) {
        case 0x8A:  // S caron
        case 0x8C:  // OE
        case 0x8E:  // Z caron
            return static_cast<char>(u + 0x10);
        case 0x9F:  // Y diaeresis
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

std::string utf8FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(ch)));
    return out;
}

std::string windows1252FromUtf8(std::string_view text, bool* exact) {
    std::string out;
    out.reserve(text.size());
    bool replaced = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const std::int32_t codePoint = decodeUtf8(text, at, length);
        const int byte = codePoint < 0 ? -1 : byteOf(static_cast<char32_t>(codePoint));
        if (byte < 0) {
            out.push_back('?');
            replaced = true;
        } else {
            out.push_back(static_cast<char>(byte));
        }
        at += length;
    }
    if (exact != nullptr)
        *exact = !replaced;
    return out;
}

// Empty text counts as valid.
bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        if (decodeUtf8(text, at, length) < 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace quorvel
