// Integer text against a second reading of its rules written here in a different way: the text
// is first cut into blanks, sign or prefix and digits, and the range is decided by comparing
// digit strings, not by arithmetic that could overflow. The two must agree on every input, and
// every accepted value must come back from its plain decimal form.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "forms/integer_text.h"

namespace {

bool isDecimalDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool isHexDigit(char ch) {
    return isDecimalDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}
unsigned hexValue(char ch) {
    if (isDecimalDigit(ch))
        return static_cast<unsigned>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<unsigned>(ch - 'a' + 10);
    return static_cast<unsigned>(ch - 'A' + 10);
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Decimal digit strings without leading zeros compare by length, then letter by letter.
bool notAbove(std::string_view digits, std::string_view limit) {
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits <= limit;
}

std::optional<std::int32_t> reference(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::string_view rest = text.substr(at);

    bool hex = false;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        hex = true;
        rest.remove_prefix(1);
    }
    if (hex) {
        if (rest.empty())
            return std::nullopt;
        for (char ch : rest) {
            if (!isHexDigit(ch))
                return std::nullopt;
        }
        const std::string_view significant = withoutLeadingZeros(rest);
        if (significant.size() > 8)
            return std::nullopt;
        std::uint32_t bits = 0;
        for (char ch : significant)
            bits = bits * 16u + hexValue(ch);
        return std::bit_cast<std::int32_t>(bits);
    }

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    for (char ch : rest) {
        if (!isDecimalDigit(ch))
            return std::nullopt;
    }
    const std::string_view digits = withoutLeadingZeros(rest);
    if (!notAbove(digits, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char ch : digits)
        magnitude = magnitude * 10 + (ch - '0');
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

[[noreturn]] void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "invariant broken: %s [%.*s]\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> parsed = quorvel::forms::tryParseInteger(text);
    if (parsed != reference(text))
        broken("tryParseInteger disagrees with the rules", text);

    if (parsed) {
        const std::string decimal = quorvel::forms::formatInteger(*parsed);
        if (quorvel::forms::tryParseInteger(decimal) != parsed) {
            broken("plain decimal does not read back", decimal);
        }
        if (quorvel::forms::parseInteger(text) != *parsed)
            broken("parseInteger differs", text);
    } else {
        try {
            (void)quorvel::forms::parseInteger(text);
            broken("parseInteger accepted a text tryParseInteger refused", text);
        } catch (const quorvel::forms::ConversionError& error) {
            // what() is a C string: a NUL in the text ends the message there.
            std::string shown = "'" + std::string(text) + "' is not a valid integer value";
            shown.resize(std::min(shown.size(), shown.find('\0')));
            if (error.what() != shown)
                broken("conversion error text", error.what());
        }
    }
    return 0;
}
