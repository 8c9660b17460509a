#pragma once

// Between 7-bit MIDI values and the units of the controls they drive. A position is the value a
// control's present setting corresponds to; soft takeover compares it with the received value.

#include "utils/Level.h"
#include "vov/InputControls.h"
#include "vov/PanPosition.h"
#include "vov/ValueWrappers.h"

#include <cstdint>

namespace tamberly::midi::conversions
{

using Value = std::uint8_t;

// -128 to +6 dB, skewed so that 0 dB sits at position 95; 0 is silence.
Value fromMixerLevel(const utils::Level& level);
utils::Level toMixerLevel(Value value);

// -127 to 0 dB, skewed so that -25 dB sits near mid travel; 0 is -127 dB, not silence.
Value fromOutputLevel(const utils::Level& level);
utils::Level toOutputLevel(Value value);

// 0 is fully left, 64 the centre, 127 fully right.
Value fromPan(const vov::PanPosition& pan);
vov::PanPosition toPan(Value value);

// Linear in decibels over the preamp's range. A range without width has the one position 0 and
// the one value its minimum.
Value fromPreampGain(const vov::GainRange& range, const utils::Level& gain);
utils::Level toPreampGain(const vov::GainRange& range, Value value);

// Linear over the amount's range; a range without width likewise gives 0 and its minimum.
Value fromAmount(const vov::ValueWithRange<int>& amount);
int toAmount(const vov::ValueWithRange<int>& amount, Value value);

} // namespace tamberly::midi::conversions
