#include "device/SimulatedMeters.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tamberly
{

std::vector<vov::MeterLevel> generateMeterLevels(
    const std::vector<vov::Channel<vov::SourceId>>& channels, const MeterGenerator& generator)
{
    std::vector<vov::MeterLevel> levels;
    levels.reserve(channels.size());
    for (const auto& channel : channels)
        levels.push_back({ channel.id, generator() });
    return levels;
}

MeterGenerator createRandomGenerator(int secondOfMinute)
{
    // One generator seeded once per reading: seeding gathers several clocks, and three fresh
    // generators per channel cost more than the rest of the simulated device's tick.
    return [active = secondOfMinute % 3 == 0, random = juce::Random()]() mutable
    {
        if (! active)
            return utils::Level { 0.0f };
        return utils::Level { random.nextFloat() * random.nextFloat() * random.nextFloat() * 1.2f };
    };
}

MeterGenerator createSteppedSweepGenerator(int secondOfMinute)
{
    static constexpr std::array<float, 9> ladder { 1.0f, 0.5011872f, 0.25118864f, 0.12589253f, 0.06309573f,
        0.031622775f, 0.015848933f, 0.0039810715f, 0.001f };
    const auto rung = ladder[static_cast<std::size_t>(((secondOfMinute % 9) + 9) % 9)];
    return [rung] { return utils::Level { rung }; };
}

} // namespace tamberly
