/*
 * Turns text into signed 32-bit integers and back. tryParseInteger strips leading blanks, picks
 * the hex or decimal reader by prefix and gives an empty result for bad text, while parseInteger
 * wraps it and throws instead. No state is kept between calls.
 */
#include "forms/integer_text.h"

#include <cstdint>

namespace quorvel::forms {

ConversionError::ConversionError(const std::string& text)
    : AppError("'" + text + "' is not a valid integer value") {}

namespace {

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> parseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char ch : digits) {
        const int digit = hexDigit(ch);
        if (digit < 0) return std::nullopt;
        // Leading zeros do not count toward the eight digits, so $000000001F still reads as 31,
        // while a ninth significant digit would push bits out of value.
        if (significant > 0 || digit != 0) ++significant;
        if (significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    // Eight digits fill all 32 bits, so $FFFFFFFF comes out as -1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. Testing
    // after each digit also keeps the 64-bit value from overflowing on long input.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> tryParseInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    if (text.starts_with("0x") || text.starts_with("0X")) return parseHex(text.substr(2));
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        return parseHex(text.substr(1));
    }
    return parseDecimal(text);
}

std::int32_t parseInteger(std::string_view text) {
    if (auto value = tryParseInteger(text)) return *value;
    throw ConversionError(std::string(text));
}

std::string formatInteger(std::int32_t value) { return std::to_string(value); }

}  // namespace quorvel::forms
