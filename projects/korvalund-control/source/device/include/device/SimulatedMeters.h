#pragma once

// Made-up meter readings of a simulated device, which has no audio: random activity in every
// third second, or a sweep down a ladder of nine levels, one step per second. A mix's outputs
// carry no made-up level of their own: they follow what the reading gives the mix's sources.

#include "device/DeviceInput.h"
#include "device/VirtualMixer.h"

#include "vov/MeterLevel.h"
#include "vov/Routing.h"

#include <cstdint>
#include <random>
#include <vector>

namespace tamberly
{

// What one reading is made of, taken from the inputs, the mixes and the mixer as they stand: a
// reading walks this compact copy only. Readings come 30 times a second, and by each the other
// threads have had the caches: walking the device's own records (every input, every source of
// every bus) then cost more than the rest of the device's tick together. Made again whenever one
// of the three changes.
class SimulatedMeterPlan
{
public:
    SimulatedMeterPlan(const DeviceInput::List& inputs, const std::vector<vov::Mix>& mixes, const VirtualMixer* mixer);

    // One entry per input, naming its source in the inputs' order: `generate()` gives the gain of
    // each input in turn, but the mixer's outputs, which are silent unless a mix feeds them. Each
    // mix's two outputs get what its bus makes of the reading: the sum of its sources' levels
    // through their gains and constant-power pans, nothing from a source that is muted or left out
    // by a solo, all of it through the bus level, and silence while the bus is muted.
    template <typename Generate>
    std::vector<vov::MeterLevel> read(Generate&& generate) const
    {
        auto reading = silence;
        for (const auto index : generated)
            reading[index].level = utils::Level { generate() };
        followMixes(reading);
        return reading;
    }

private:
    static constexpr std::uint32_t nowhere = UINT32_MAX;

    // An audible source of a bus: where its level stands in the reading, its gain and pan.
    struct Feed
    {
        std::uint32_t source;
        float gain;
        float left;
        float right;
    };

    // A bus the mixer holds, in the order of the mixes: its feeds end where the next bus's begin.
    struct Bus
    {
        float gain;
        std::uint32_t left;
        std::uint32_t right;
        std::uint32_t feedsEnd;
    };

    void followMixes(std::vector<vov::MeterLevel>& reading) const;

    std::vector<vov::MeterLevel> silence;
    std::vector<std::uint32_t> generated;
    std::vector<Feed> feeds;
    std::vector<Bus> buses;
};

// Silence unless the second is a multiple of 3; then, for each input, a product of three random
// numbers times 1.2, so each channel moves on its own (at most 1.2, about +1.6 dB).
class RandomMeterActivity
{
public:
    // Seeded once: seeding for every reading cost more than the reading.
    RandomMeterActivity();

    bool isActiveAt(int secondOfMinute) const { return secondOfMinute % 3 == 0; }
    float next();

private:
    std::minstd_rand engine;
    std::uniform_real_distribution<float> uniform { 0.0f, 1.0f };
};

// The ladder's rung at second modulo 9: 0 dB down to -60 dB (there is no -42 dB rung).
float steppedSweepGain(int secondOfMinute);

} // namespace tamberly
