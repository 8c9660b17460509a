#pragma once

// Made-up meter readings of a simulated device, which has no audio: random activity in every
// third second, or a sweep down a ladder of nine levels, one step per second.

#include "vov/Channel.h"
#include "vov/MeterLevel.h"

#include "utils/Level.h"

#include <functional>
#include <vector>

namespace tamberly
{

// Gives the level of one channel in one reading.
using MeterGenerator = std::function<utils::Level()>;

// One reading naming each channel's source, in order.
std::vector<vov::MeterLevel> generateMeterLevels(
    const std::vector<vov::Channel<vov::SourceId>>& channels, const MeterGenerator& generator);

// Silence unless the second is a multiple of 3; then a product of three fresh random numbers
// times 1.2, so each channel moves on its own (at most 1.2, about +1.6 dB).
MeterGenerator createRandomGenerator(int secondOfMinute);

// The ladder's rung at second modulo 9: 0 dB down to -60 dB (there is no -42 dB rung).
MeterGenerator createSteppedSweepGenerator(int secondOfMinute);

} // namespace tamberly
