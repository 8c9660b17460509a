#pragma once

// Levels in the state tree: decibels in a double, never below -128. The tree comes back from
// settings and preset files, so a stored level is read as untrusted input.

#include "utils/Level.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly::storedLevel
{

// No level in the system comes near this; a stored value above it is clamped to it, so that a
// hand-edited file cannot ask for a gain that overflows.
inline constexpr double maximumDecibels = 128.0;

// 20 * log10(gain) in single precision, at least -128: a gain of 0 or less is stored as -128.
juce::var toVar(const utils::Level& level);

// Gain 10^(dB / 20) above -128 dB and silence at or below it, after clamping the stored value
// to [-128, maximumDecibels]. A missing property or a value that is not a number gives nothing.
std::optional<utils::Level> fromVar(const juce::var& stored);

} // namespace tamberly::storedLevel
