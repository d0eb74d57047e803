/*
 * Converts text between Windows-1252 bytes and Qt's UTF-16. unicodeOf and byteOf hold the whole
 * mapping, one reading the table by index and the other searching it, and the ANSI functions apply
 * them character by character. memoFromAnsi evens out line breaks before it converts, and
 * fromNative chooses its encoding when the program is built.
 */
#include "qt/text_codec.h"

#include <array>
#include <cstdint>

namespace quorvel::qt {

namespace {

// 0x80..0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 takes entry 0, U+20AC; byte 0xE9 lies outside the table and becomes U+00E9.
char16_t unicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80u];
    return static_cast<char16_t>(byte);
}

// The byte for a code point, or '?' when Windows-1252 has none.
char byteOf(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // Code points 0x80 to 0x9F are searched too: U+0081 is in the table and gives byte 0x81, but
    // U+0085 is not, since entry 5 is U+2026, and gives '?'.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

char ansiByteOf(char16_t unit) {
    return byteOf(unit);
}

QChar ansiCharOf(char byte) {
    return QChar(unicodeOf(static_cast<unsigned char>(byte)));
}

QString fromAnsi(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text.append(QChar(unicodeOf(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::string toAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A surrogate pair is read as one code point, so a character outside the 16-bit range
        // becomes one '?' and not two.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        bytes.push_back(byteOf(code));
    }
    return bytes;
}

QString memoFromAnsi(const std::string& bytes) {
    std::string lines;
    lines.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\nc"; a lone LF passes through the other branch unchanged.
        if (bytes[i] == '\r') {
            lines.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            lines.push_back(bytes[i]);
        }
    }
    return fromAnsi(lines);
}

QString fromNative(const std::string& bytes) {
#ifdef _WIN32
    return fromAnsi(bytes);
#else
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
#endif
}

}  // namespace quorvel::qt
