#pragma once
// The handedness and crosshair boxes: each item's position is the number the game reads, so the
// box's items, its change handler and the settings load all take them from here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr std::array<std::string_view, 3> kHandNames = {"Right", "Left", "Center"};
inline constexpr std::array<std::string_view, 4> kCrosshairNames = {"None", "Cross", "Dot",
                                                                    "Angle"};

// The number `text` stands for: the position of the name it equals exactly, letter case
// included; none for any other text, such as a partly typed word.
template <std::size_t N>
std::optional<std::int32_t> choiceNumber(const std::array<std::string_view, N>& names,
                                         std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text)
            return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

template <std::size_t N>
std::vector<std::string> choiceItems(const std::array<std::string_view, N>& names) {
    return {names.begin(), names.end()};
}

}  // namespace quorvel
