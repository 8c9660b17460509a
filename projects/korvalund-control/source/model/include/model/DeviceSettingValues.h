#pragma once

// Values of the model's device settings that the "Device" node stores by name.

#include "vov/DeviceModes.h"
#include "vov/NamedValue.h"
#include "vov/VariantConverters.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace tamberly
{

enum class ClockSyncState : std::int32_t
{
    notSynced = 0,
    syncing = 1,
    synced = 2,
};

// The states of an input's gain ring whose colour the user may choose.
enum class GainLumbrelState : std::int32_t
{
    good = 0,
    preClip = 1,
    clip = 2,
};

// The colours a gain ring can show; the device layer's colour is three on/off lamps.
enum class GainLumbrelColour : std::int32_t
{
    red = 0,
    green = 1,
    amber = 2,
    blue = 3,
    pink = 4,
    lightBlue = 5,
    lightPink = 6,
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<ClockSyncState>, 3> clockSyncState { {
    { ClockSyncState::notSynced, "notSynced" },
    { ClockSyncState::syncing, "syncing" },
    { ClockSyncState::synced, "synced" },
} };

inline constexpr std::array<vov::NamedValue<GainLumbrelColour>, 7> gainLumbrelColour { {
    { GainLumbrelColour::red, "red" },
    { GainLumbrelColour::green, "green" },
    { GainLumbrelColour::amber, "amber" },
    { GainLumbrelColour::blue, "blue" },
    { GainLumbrelColour::pink, "pink" },
    { GainLumbrelColour::lightBlue, "lightBlue" },
    { GainLumbrelColour::lightPink, "lightPink" },
} };

} // namespace storedNames

namespace gainLumbrelColour
{

// The device's red, green and blue lamps for each colour, used both ways.
inline constexpr std::array<std::pair<GainLumbrelColour, vov::GainLumbrelColour>, 7> lamps { {
    { GainLumbrelColour::red, { true, false, false } },
    { GainLumbrelColour::green, { false, true, false } },
    { GainLumbrelColour::amber, { true, true, false } },
    { GainLumbrelColour::blue, { false, false, true } },
    { GainLumbrelColour::pink, { true, false, true } },
    { GainLumbrelColour::lightBlue, { false, true, true } },
    { GainLumbrelColour::lightPink, { true, true, true } },
} };

// Nothing when all three lamps are off.
constexpr std::optional<GainLumbrelColour> fromVov(const vov::GainLumbrelColour& colour) noexcept
{
    for (const auto& [name, lampsOn] : lamps)
        if (lampsOn == colour)
            return name;
    return std::nullopt;
}

constexpr vov::GainLumbrelColour toVov(GainLumbrelColour colour) noexcept
{
    for (const auto& [name, lampsOn] : lamps)
        if (name == colour)
            return lampsOn;
    return { false, false, false };
}

} // namespace gainLumbrelColour

} // namespace tamberly

namespace juce
{

// A state without a name is written as empty text; text that names none reads as not synced.
template <>
struct VariantConverter<tamberly::ClockSyncState>
{
    using Names = vov::stateTree::StoredNameConverter<tamberly::ClockSyncState, tamberly::storedNames::clockSyncState,
        tamberly::ClockSyncState::notSynced>;

    static var toVar(const tamberly::ClockSyncState& state)
    {
        auto stored = Names::toVar(state);
        return stored.isVoid() ? var(String()) : stored;
    }

    static tamberly::ClockSyncState fromVar(const var& v) { return Names::fromVar(v); }
};

// Text that names no colour reads as green, the ring's colour for a good signal.
template <>
struct VariantConverter<tamberly::GainLumbrelColour>
    : vov::stateTree::StoredNameConverter<tamberly::GainLumbrelColour, tamberly::storedNames::gainLumbrelColour,
          tamberly::GainLumbrelColour::green>
{
};

} // namespace juce
