#pragma once
// The dmflags number built from thirteen switches, with presets, Set and Reset.

#include <array>
#include <cstddef>
#include <cstdint>

#include "forms/choice_controls.h"
#include "forms/text_controls.h"
#include "settings/launch_settings.h"

namespace quorvel {

inline constexpr std::size_t kSwitchCount = 13;

struct DMFlagSwitch {
    const char* name;  // also the settings-file key
    const char* caption;
    const char* hint;
    std::int32_t value;
};

// In switch order: the order of loading, presets, Reset and the settings file.
extern const std::array<DMFlagSwitch, kSwitchCount> kDMFlagSwitches;

enum class DMFlagPreset { ZweiDuell, VierWeniger, VierMehr, Teamplay };

// The switches in switch order (index i is kDMFlagSwitches[i]) and the number's edit.
struct DMFlagControls {
    std::array<forms::CheckBox*, kSwitchCount> switches;
    forms::Edit& ShowDMFlags;
};

// The click handler of switch `index`: adds or subtracts its value (wrapping) and shows the sum.
void switchStep(DMFlagControls& controls, LaunchSettings& settings, std::size_t index);
void applyPreset(DMFlagControls& controls, DMFlagPreset preset);
// Takes the edit's text as an integer text. Throws ConversionError.
void setDMFlagsFromText(const DMFlagControls& controls, LaunchSettings& settings);
void resetDMFlags(DMFlagControls& controls, LaunchSettings& settings);

}  // namespace quorvel
