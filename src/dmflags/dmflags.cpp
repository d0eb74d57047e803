/*
 * Builds settings.DMFlags by adding or subtracting one tick box's value at a time and shows each
 * result in the edit. A preset only ticks and unticks boxes; the click handler of each box that
 * changes leads back to switchStep, which does the sum. Typed text goes into the number alone and
 * leaves the boxes as they are.
 */
#include "dmflags/dmflags.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "forms/integer_text.h"

namespace quorvel {

// Row i belongs to controls.switches[i], so both must keep the same order. The values are distinct
// powers of two, so different sets of ticked boxes give different sums.
const std::array<DMFlagSwitch, kSwitchCount> kDMFlagSwitches = {{
    {"AllowHealth", "No health", "Removes all heath packs", 1},
    {"AllowArmor", "No armor", "Diables armor", 2048},
    {"WeaponsStay", "Weapons stay", "Weapons stay when picked up", 4},
    {"ForceRespawn", "Force respawn", "Auto respawn", 1024},
    {"SpawnFarthest", "Spawn farthest", "Spawn in the unbusiest part of the map", 512},
    {"InfiniteAmmo", "Infinite ammo", "Infinite ammo for all weapons", 8192},
    {"FallingDamage", "No falling damage", "Disables damage taken from falling", 8},
    {"AutoAssignTeams", "Auto assign teams", "Auto assigns all players to teams", 2},
    {"TeamplayByModel", "Teamplay by model, skin ", "All teammates use the same model and skin",
     128},
    {"FriendlyDamage", "No friendly damage", "Prevents you from hurting your teammates", 256},
    {"SameMap", "Same map", "Map reamins after games", 32},
    {"AllowExit", "Allow exit", "Players are allowed to use the level exits", 4096},
    {"FixedFOV", "Fixed F.o.V.", "All players use the same F.o.V.", 32768},
}};

namespace {

// The switches each preset turns on; it turns every other switch off.
using SwitchNames = std::initializer_list<std::string_view>;
// A name here that matches no table row would simply leave its box unticked.
const SwitchNames kZweiDuellOn = {"ForceRespawn", "FallingDamage"};
const SwitchNames kVierWenigerOn = {"ForceRespawn", "SpawnFarthest"};
const SwitchNames kVierMehrOn = {"WeaponsStay", "SpawnFarthest"};
const SwitchNames kTeamplayOn = {"WeaponsStay", "SpawnFarthest", "TeamplayByModel"};

const SwitchNames& switchesOn(DMFlagPreset preset) {
    switch (preset) {
        case DMFlagPreset::ZweiDuell:
            return kZweiDuellOn;
        case DMFlagPreset::VierWeniger:
            return kVierWenigerOn;
        case DMFlagPreset::VierMehr:
            return kVierMehrOn;
        case DMFlagPreset::Teamplay:
            break;
    }
    return kTeamplayOn;
}

// The number wraps around at the 32-bit limits like the game's own integer; unsigned arithmetic
// gives that wrap without signed overflow.
std::int32_t wrappingAdd(std::int32_t number, std::int32_t value, bool subtract) {
    // For example, 2147483647 plus 1 gives -2147483648.
    const auto a = static_cast<std::uint32_t>(number);
    const auto b = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(subtract ? a - b : a + b);
}

}  // namespace

void switchStep(DMFlagControls& controls, LaunchSettings& settings, std::size_t index) {
    const bool checked = controls.switches[index]->checked();
    // The box already holds its new state, so a tick adds the value and an untick takes the same
    // value off again.
    settings.DMFlags = wrappingAdd(settings.DMFlags, kDMFlagSwitches[index].value, !checked);
    controls.ShowDMFlags.setText(forms::formatInteger(settings.DMFlags));
}

void applyPreset(DMFlagControls& controls, DMFlagPreset preset) {
    const SwitchNames& on = switchesOn(preset);
    // Boxes already in the wanted state add nothing. Going from ZweiDuell at 1032 (1024 + 8) to
    // VierWeniger adds 512, then subtracts 8, giving 1536.
    for (std::size_t i = 0; i < kSwitchCount; ++i) {
        const bool wanted = std::find(on.begin(), on.end(), kDMFlagSwitches[i].name) != on.end();
        controls.switches[i]->setChecked(wanted);
    }
}

void setDMFlagsFromText(const DMFlagControls& controls, LaunchSettings& settings) {
    settings.DMFlags = forms::parseInteger(controls.ShowDMFlags.text());
}

void resetDMFlags(DMFlagControls& controls, LaunchSettings& settings) {
    // The boxes go first: each untick subtracts its value through switchStep, which would spoil a
    // base number set earlier.
    for (forms::CheckBox* each : controls.switches) {
        each->setChecked(false);
    }
    settings.DMFlags = kDMFlagsBase;
    controls.ShowDMFlags.setText(forms::formatInteger(kDMFlagsBase));
}

}  // namespace quorvel
