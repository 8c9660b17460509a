#pragma once

// Where a mixer level of the device goes: the device mixer's coefficient of one (source, mix)
// pair, or, for the bluetooth input of the larger model, its own level member.

#include "vov/Identifiers.h"

#include "kdp/AppSpace.h"
#include "pal/Device.h"
#include "utils/Error.h"
#include "utils/Level.h"

#include <cstdint>
#include <optional>

namespace vov
{

enum class MixerLevelType
{
    Bluetooth,
    Mixer,
};

// Mixer sources 4 and 5 are the bluetooth input's left and right.
bool isBluetoothIndex(std::int32_t index) noexcept;
bool isBluetoothLevel(bool isTwo, std::int32_t index) noexcept;
// The bluetooth input has one level, taken from source 4 in mix 0; its other pairs set nothing.
bool shouldIgnoreLevelParams(bool isTwo, MixId mix, std::int32_t source) noexcept;
std::optional<MixerLevelType> getMixerLevelType(bool isTwo, MixId mix, std::int32_t source) noexcept;

// "bluetoothVolume" in whole decibels, halves away from zero.
utils::Result<void> setBluetoothLevel(::kdp::AppSpace& appSpace, const utils::Level& level);
// The coefficient of one (source, mix) pair, the level's own linear gain.
utils::Result<void> setDeviceMixerLevel(Pal::Device& device, MixId mix, std::int32_t source, const utils::Level& level);

// Whole decibels stored for a mixer level: the fraction is cut off, after allowing for the
// float error of a whole-decibel level.
std::int32_t toStoredMixerDecibels(const utils::Level& level);
// A stored level below -127 dB is silence.
utils::Level fromStoredMixerDecibels(std::int32_t decibels);

// Copies the bluetooth level into the stored levels of sources 4 and 5 and asks for a deferred
// save. Nothing happens without "mixerLevels"; a bluetooth level that cannot be read is not
// copied.
utils::Result<void> syncBluetoothAppSpaceLevels(::kdp::AppSpace& appSpace);

} // namespace vov
