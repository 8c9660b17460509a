#include "device/SimulatedMeters.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tamberly
{

namespace
{

struct StereoGains
{
    float left;
    float right;
};

// The pan law of the device's own mixer: constant power, each side at -3 dB in the centre.
StereoGains panGains(vov::PanPosition pan)
{
    constexpr float halfPi = 1.57079633f;
    const auto position = (pan.value() + 1.0f) * 0.5f;
    return { std::sin((1.0f - position) * halfPi), std::sin(position * halfPi) };
}

// The reading's audible source levels by identifier, made on the first look-up: a reading with
// every mix silent looks nothing up.
class SourceLevels
{
public:
    explicit SourceLevels(const std::vector<vov::MeterLevel>& levels)
        : levels(levels)
    {
    }

    float of(const vov::SourceId& source)
    {
        if (! indexed)
            index();
        if (! source.isValid())
            return 0.0f;
        const auto found = std::lower_bound(byId.begin(), byId.end(), source.value(),
            [](const std::pair<std::int32_t, float>& entry, std::int32_t id) { return entry.first < id; });
        return found != byId.end() && found->first == source.value() ? found->second : 0.0f;
    }

private:
    void index()
    {
        indexed = true;
        byId.reserve(levels.size());
        for (const auto& level : levels)
        {
            const auto* source = std::get_if<vov::SourceId>(&level.channel);
            if (source != nullptr && source->isValid() && level.level.toGain() > 0.0f)
                byId.emplace_back(source->value(), level.level.toGain());
        }
        std::sort(byId.begin(), byId.end());
    }

    const std::vector<vov::MeterLevel>& levels;
    bool indexed = false;
    std::vector<std::pair<std::int32_t, float>> byId;
};

void setLevel(std::vector<vov::MeterLevel>& levels, const vov::SourceId& source, float gain)
{
    if (! source.isValid())
        return;
    const vov::SourceOrDestinationId channel { source };
    const auto found = std::find_if(
        levels.begin(), levels.end(), [&](const vov::MeterLevel& level) { return level.channel == channel; });
    if (found != levels.end())
        found->level = utils::Level { gain };
}

} // namespace

std::vector<vov::MeterLevel> generateMeterLevels(const DeviceInput::List& inputs, const MeterGenerator& generator)
{
    std::vector<vov::MeterLevel> levels;
    levels.reserve(inputs.size());
    for (const auto& input : inputs)
        levels.push_back({ input.getId(),
            input.source.type == vov::ChannelType::mixer ? utils::Level { 0.0f } : generator() });
    return levels;
}

void followMixes(std::vector<vov::MeterLevel>& levels, const std::vector<vov::Mix>& mixes, const VirtualMixer& mixer)
{
    SourceLevels sources(levels);
    for (const auto& mix : mixes)
    {
        const auto bus = mixer.mixes.find(mix.id);
        if (bus == mixer.mixes.end())
            continue;
        const auto busGain
            = bus->second.mute.value_or(false) ? 0.0f : bus->second.level.value_or(utils::Level { 1.0f }).toGain();
        StereoGains sum { 0.0f, 0.0f };
        for (const auto& [source, channel] : bus->second.channels)
        {
            if (channel.effectiveMute || channel.level.toGain() <= 0.0f || busGain <= 0.0f)
                continue;
            const auto heard = sources.of(source) * channel.level.toGain();
            if (heard <= 0.0f)
                continue;
            const auto pan = panGains(channel.pan);
            sum.left += heard * pan.left;
            sum.right += heard * pan.right;
        }
        setLevel(levels, mix.getLeftMixerSource(), sum.left * busGain);
        setLevel(levels, mix.getRightMixerSource(), sum.right * busGain);
    }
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
