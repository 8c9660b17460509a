#pragma once

// Made-up meter readings of a simulated device, which has no audio: random activity in every
// third second, or a sweep down a ladder of nine levels, one step per second. A mix's outputs
// carry no made-up level of their own: they follow what the reading gives the mix's sources.

#include "device/DeviceInput.h"
#include "device/VirtualMixer.h"

#include "vov/MeterLevel.h"
#include "vov/Routing.h"

#include "utils/Level.h"

#include <functional>
#include <vector>

namespace tamberly
{

// Gives the level of one channel in one reading.
using MeterGenerator = std::function<utils::Level()>;

// One reading naming each input's source, in order: a generated level for each, but silence
// for the mixer's outputs.
std::vector<vov::MeterLevel> generateMeterLevels(const DeviceInput::List& inputs, const MeterGenerator& generator);

// Gives each mix's two outputs in the reading what its bus makes of the reading's levels: the
// sum of its sources' levels through their gains and constant-power pans, nothing from a source
// that is muted or left out by a solo, all of it through the bus level, and silence while the
// bus is muted. Mix outputs of no mix the mixer holds stay as they are.
void followMixes(std::vector<vov::MeterLevel>& levels, const std::vector<vov::Mix>& mixes, const VirtualMixer& mixer);

// Silence unless the second is a multiple of 3; then a product of three fresh random numbers
// times 1.2, so each channel moves on its own (at most 1.2, about +1.6 dB).
MeterGenerator createRandomGenerator(int secondOfMinute);

// The ladder's rung at second modulo 9: 0 dB down to -60 dB (there is no -42 dB rung).
MeterGenerator createSteppedSweepGenerator(int secondOfMinute);

} // namespace tamberly
