#pragma once
// Integer text: the one accepted form of a number written as text, used by spin fields, the
// settings file's numeric keys and the dmflags Set button.
//   leading blanks, then either [+|-]decimal digits within the signed 32-bit range,
//   or "$", "x", "X", "0x", "0X" and at most eight significant hex digits (two's complement);
//   nothing after the digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_error.h"

namespace quorvel::forms {

// The conversion error: "'<text>' is not a valid integer value".
class ConversionError : public AppError {
public:
    explicit ConversionError(const std::string& text);
};

std::optional<std::int32_t> tryParseInteger(std::string_view text);

// As tryParseInteger, but throws ConversionError for a text that is not an integer text.
std::int32_t parseInteger(std::string_view text);

// Plain decimal, a leading "-" when negative.
std::string formatInteger(std::int32_t value);

}  // namespace quorvel::forms
