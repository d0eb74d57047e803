// Line ends of a loaded bot file: lone CR and lone LF become CR LF, everything else stays.

#include <gtest/gtest.h>

#include <string>

#include "bots/bot_file_editor.h"

namespace quorvel {
namespace {

struct LineEndCase {
    std::string in;
    std::string out;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, BecomeCrLf) {
    EXPECT_EQ(normalizeLineEnds(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineEnds,
    ::testing::Values(LineEndCase{"", ""}, LineEndCase{"no line end", "no line end"},
                      LineEndCase{"a\r\nb\r\n", "a\r\nb\r\n"}, LineEndCase{"a\nb\n", "a\r\nb\r\n"},
                      LineEndCase{"a\rb", "a\r\nb"}, LineEndCase{"a\r", "a\r\n"},
                      LineEndCase{"\n\r", "\r\n\r\n"},        // LF then a lone CR: two breaks
                      LineEndCase{"\r\r\n", "\r\n\r\n"},      // lone CR before a pair
                      LineEndCase{"\r\n\n", "\r\n\r\n"},      // lone LF after a pair
                      LineEndCase{"\n\n\n", "\r\n\r\n\r\n"},  // blank lines keep their count
                      LineEndCase{std::string("\t\xe4\0\xff\n", 5),
                                  std::string("\t\xe4\0\xff\r\n", 6)}));

}  // namespace
}  // namespace quorvel
