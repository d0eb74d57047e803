/*
 * Checks the conversion between single-byte strings and QString. fromAnsi and toAnsi must undo
 * each other for all 256 byte values, while characters that have no byte become a question mark.
 * memoFromAnsi is tested in one direction, turning CR LF, a lone CR and a lone LF each into one
 * LF.
 */
#include "qt/text_codec.h"

#include <gtest/gtest.h>

namespace quorvel::qt {
namespace {

TEST(TextCodec, EveryByteSurvivesTheWayThroughQt) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const QString text = fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toAnsi(text), all);
}

struct Mapping {
    unsigned char byte;
    char16_t unicode;
};

TEST(TextCodec, HighBytesFollowWindows1252AndUnassignedOnesKeepTheirNumber) {
    // 81, 8D, 8F, 90 and 9D are the unassigned bytes: 0x81 becomes U+0081, whereas 0x80 becomes
    // the euro sign, U+20AC.
    const Mapping cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF}, {0x41, 0x0041},
    };
    for (const auto& entry : cases) {
        const std::string byte(1, static_cast<char>(entry.byte));
        EXPECT_EQ(fromAnsi(byte), QString(QChar(entry.unicode))) << int(entry.byte);
        EXPECT_EQ(toAnsi(QString(QChar(entry.unicode))), byte) << int(entry.byte);
    }
}

TEST(TextCodec, CharactersOutsideWindows1252BecomeOneQuestionMarkEach) {
    EXPECT_EQ(toAnsi(QString::fromUtf8("a\xE6\xBC\xA2z")), "a?z");  // a CJK ideograph
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xF0\x9F\x98\x80")), "?");  // outside the BMP: one '?'
    EXPECT_EQ(toAnsi(QString(QChar(0x0080))), "?");  // a C1 control Windows-1252 uses for the euro
    EXPECT_EQ(toAnsi(QString(QChar(0x0100))), "?");
}

// The way back to bytes is the memo editor's: tests/qt/memo_test.cpp.
TEST(TextCodec, MemoLineBreaksAreParagraphsInQt) {
    EXPECT_EQ(memoFromAnsi("one\r\ntwo\r\n"), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(memoFromAnsi("lone\rcr\nlf"), QStringLiteral("lone\ncr\nlf"));
}

}  // namespace
}  // namespace quorvel::qt
