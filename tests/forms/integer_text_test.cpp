/*
 * Checks which texts read as a 32-bit integer and how an integer is written back. One
 * parameterised test takes each row of the two tables through both parsers: tryParseInteger must
 * return the expected optional, and parseInteger must return the same number or throw a
 * ConversionError that quotes the text. The plain tests at the end cover formatInteger and its way
 * back through parseInteger.
 */
#include "forms/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::forms {
namespace {

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: not an integer text
};

class IntegerTextTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTest, ParsesOrRefuses) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(tryParseInteger(c.text), c.expected) << "text: [" << c.text << "]";
    if (c.expected) {
        EXPECT_EQ(parseInteger(c.text), *c.expected);
    } else {
        try {
            parseInteger(c.text);
            // Reached only when parseInteger returns; the failure is recorded without a throw, so
            // the handler below sees parser errors alone.
            ADD_FAILURE() << "accepted [" << c.text << "]";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + c.text + "' is not a valid integer value");
        }
    }
}

// Hex digits give the bit pattern, not a magnitude, so $FFFFFFFF is -1 and $80000000 is INT32_MIN.
// Leading zeros do not count towards the eight hex digits that fit.
const std::vector<IntegerCase> kAccepted = {
    {"0", 0},
    {"42", 42},
    {"+7", 7},
    {"-7", -7},
    {"007", 7},
    {"-0", 0},
    {" 42", 42},
    {"     -3", -3},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"000000000002147483647", 2147483647},
    {"$10", 16},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"$abcDEF", 0xABCDEF},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$7FFFFFFF", 2147483647},
    {"$000000010", 16},
    {"0x00000000FFFFFFFF", -1},
    {" $10", 16},
    {"$0", 0},
};

// Blanks may lead but not trail, and a sign cannot stand before a hex prefix. The decimal limits
// differ by sign: 2147483648 is refused here, while -2147483648 is accepted above.
const std::vector<IntegerCase> kRefused = {
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"0X", std::nullopt},
    {"-$10", std::nullopt},
    {"+0x1", std::nullopt},
    {"-x1", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5", std::nullopt},
    {"1e3", std::nullopt},
    {"42 ", std::nullopt},
    {"4 2", std::nullopt},
    {"- 5", std::nullopt},
    {"+-5", std::nullopt},
    {"\t42", std::nullopt},
    {"\n42", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"$123456789", std::nullopt},
    {"$FFFFFFFFF", std::nullopt},
    {"$1G", std::nullopt},
    {"0x1 ", std::nullopt},
    {"$ 1", std::nullopt},
    {"12abc", std::nullopt},
    {"00x10", std::nullopt},
};

// Rows are named by their index, so inserting one in the middle renames the tests after it.
INSTANTIATE_TEST_SUITE_P(Accepted, IntegerTextTest, ::testing::ValuesIn(kAccepted));
INSTANTIATE_TEST_SUITE_P(Refused, IntegerTextTest, ::testing::ValuesIn(kRefused));

TEST(FormatInteger, PlainDecimalWithLeadingMinus) {
    EXPECT_EQ(formatInteger(0), "0");
    EXPECT_EQ(formatInteger(16), "16");
    EXPECT_EQ(formatInteger(-1), "-1");
    EXPECT_EQ(formatInteger(INT32_MIN), "-2147483648");
    EXPECT_EQ(formatInteger(INT32_MAX), "2147483647");
}

TEST(FormatInteger, RoundTripsThroughParse) {
    for (std::int32_t value : {INT32_MIN, -100000, -1, 0, 1, 5, 99999, INT32_MAX}) {
        EXPECT_EQ(parseInteger(formatInteger(value)), value);
    }
}

}  // namespace
}  // namespace quorvel::forms
