// The conversion between the program's Windows-1252 texts and the file system's UTF-8 names.

#include "platform/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

TEST(Windows1252, EveryByteHasAUtf8FormThatComesBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const std::string utf8 = utf8FromWindows1252(text);
        bool exact = false;
        EXPECT_EQ(windows1252FromUtf8(utf8, &exact), text) << "byte " << byte;
        EXPECT_TRUE(exact) << "byte " << byte;
        EXPECT_EQ(utf8.size() == 1, byte < 0x80) << "byte " << byte;
    }
}

struct Conversion {
    const char* name;
    std::string windows1252;
    std::string utf8;
};

TEST(Windows1252, KnownCharacters) {
    const Conversion cases[] = {
        {"ascii", "kraze\\bots", "kraze\\bots"},
        {"umlaut", "b\xF6tz", "b\xC3\xB6tz"},
        {"name", "/home/j\xFCrgen/", "/home/j\xC3\xBCrgen/"},
        {"euro", "\x80", "\xE2\x82\xAC"},
        {"no_break_space", "\xA0", "\xC2\xA0"},
        {"y_diaeresis", "\xFF", "\xC3\xBF"},
        {"trade_mark", "\x99", "\xE2\x84\xA2"},
        {"undefined_byte", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"nul_kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(utf8FromWindows1252(c.windows1252), c.utf8) << c.name;
        EXPECT_EQ(windows1252FromUtf8(c.utf8), c.windows1252) << c.name;
    }
}

// Each character without a Windows-1252 form, and each byte that starts no valid character,
// shows as one "?", and the conversion says it was not exact.
TEST(Windows1252, Utf8IsToldFromOtherBytes) {
    for (const char* text : {"", "plain", "b\xC3\xB6tz", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(isUtf8(text)) << text;
    // A lone Latin-1 byte, a cut sequence, an overlong "/", a surrogate, beyond U+10FFFF.
    for (const char* text :
         {"Kingpin\xE9", "\xC3", "a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(isUtf8(text)) << text;
}

TEST(Windows1252, WhatHasNoFormBecomesAQuestionMark) {
    const Conversion cases[] = {
        {"cyrillic", "/tmp/????", "/tmp/\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xB3"},
        {"emoji", "a?b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"latin1_bytes_are_no_utf8", "b?tz", "b\xF6tz"},
        {"cut_character", "x?", "x\xC3"},
        {"overlong_slash", "??", "\xC0\xAF"},
        {"surrogate", "???", "\xED\xA0\x80"},
        {"past_unicode", "????", "\xF4\x90\x80\x80"},
        {"lone_continuation", "?", "\x80"},
    };
    for (const Conversion& c : cases) {
        bool exact = true;
        EXPECT_EQ(windows1252FromUtf8(c.utf8, &exact), c.windows1252) << c.name;
        EXPECT_FALSE(exact) << c.name;
    }
}

}  // namespace
}  // namespace quorvel
