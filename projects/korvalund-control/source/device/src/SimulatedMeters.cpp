#include "device/SimulatedMeters.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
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

// The pan law of the device's own mixer: constant power, each side at -3 dB in the centre. The
// centre and the two sides, where most sources sit, need no sine.
StereoGains panGains(vov::PanPosition pan)
{
    constexpr float halfPi = 1.57079633f;
    constexpr float centre = 0.70710677f;
    if (pan.value() == 0.0f)
        return { centre, centre };
    if (std::abs(pan.value()) == 1.0f)
        return pan.value() < 0.0f ? StereoGains { 1.0f, 0.0f } : StereoGains { 0.0f, 1.0f };
    const auto position = (pan.value() + 1.0f) * 0.5f;
    return { std::sin((1.0f - position) * halfPi), std::sin(position * halfPi) };
}

std::optional<std::int32_t> sourceNumber(const vov::MeterLevel& level)
{
    const auto* source = std::get_if<vov::SourceId>(&level.channel);
    if (source == nullptr || ! source->isValid())
        return std::nullopt;
    return source->value();
}

// The reading's source levels by identifier, in a table made on the first look-up: a reading with
// every mix silent makes none. The identifiers of a model are small numbers; one past the table's
// reach is looked for in the reading itself.
class SourceLevels
{
public:
    explicit SourceLevels(const std::vector<vov::MeterLevel>& levels)
        : levels(levels)
    {
    }

    float of(const vov::SourceId& source)
    {
        if (! source.isValid())
            return 0.0f;
        if (! made)
            make();
        const auto number = source.value();
        if (number >= 0 && static_cast<std::size_t>(number) < byNumber.size())
            return byNumber[static_cast<std::size_t>(number)];
        const auto found = std::find_if(levels.begin(), levels.end(),
            [number](const vov::MeterLevel& level) { return sourceNumber(level) == number; });
        return found != levels.end() ? found->level.toGain() : 0.0f;
    }

private:
    static constexpr std::int32_t tableReach = 1 << 16;

    void make()
    {
        made = true;
        std::int32_t largest = -1;
        for (const auto& level : levels)
            if (const auto number = sourceNumber(level); number && *number < tableReach)
                largest = std::max(largest, *number);
        byNumber.assign(static_cast<std::size_t>(largest + 1), 0.0f);
        // The first of a repeated identifier counts, as everywhere else on the device.
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            if (const auto number = sourceNumber(*level); number && *number >= 0 && *number < tableReach)
                byNumber[static_cast<std::size_t>(*number)] = level->level.toGain();
    }

    const std::vector<vov::MeterLevel>& levels;
    bool made = false;
    std::vector<float> byNumber;
};

// Sets the source's level in the reading, looking from `next` on: the mixes' outputs stand in the
// reading in the order of the mixes, so each is found at once.
void setLevel(std::vector<vov::MeterLevel>& levels, std::size_t& next, const vov::SourceId& source, float gain)
{
    if (! source.isValid() || levels.empty())
        return;
    for (std::size_t looked = 0; looked < levels.size(); ++looked)
    {
        auto& level = levels[(next + looked) % levels.size()];
        if (sourceNumber(level) == source.value())
        {
            level.level = utils::Level { gain };
            next = (next + looked + 1) % levels.size();
            return;
        }
    }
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
    std::size_t next = 0;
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
            if (busGain <= 0.0f)
                break;
            if (channel.effectiveMute || channel.level.toGain() <= 0.0f)
                continue;
            const auto heard = sources.of(source) * channel.level.toGain();
            if (heard <= 0.0f)
                continue;
            const auto pan = panGains(channel.pan);
            sum.left += heard * pan.left;
            sum.right += heard * pan.right;
        }
        setLevel(levels, next, mix.getLeftMixerSource(), sum.left * busGain);
        setLevel(levels, next, mix.getRightMixerSource(), sum.right * busGain);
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
