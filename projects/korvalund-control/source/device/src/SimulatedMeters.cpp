#include "device/SimulatedMeters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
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

} // namespace

SimulatedMeterPlan::SimulatedMeterPlan(
    const DeviceInput::List& inputs, const std::vector<vov::Mix>& mixes, const VirtualMixer* mixer)
{
    silence.reserve(inputs.size());
    for (const auto& input : inputs)
    {
        if (input.source.type != vov::ChannelType::mixer)
            generated.push_back(static_cast<std::uint32_t>(silence.size()));
        silence.push_back({ input.getId(), utils::Level { 0.0f } });
    }
    if (mixer == nullptr || silence.empty())
        return;

    // Where each source's level stands: the first of a repeated identifier counts, as everywhere
    // else on the device. Only a generated level feeds a bus; the mixer's own outputs are silent.
    std::vector<bool> isGenerated(silence.size(), false);
    for (const auto index : generated)
        isGenerated[index] = true;
    std::unordered_map<std::int32_t, std::uint32_t> sourceAt;
    for (std::uint32_t index = 0; index < silence.size(); ++index)
        if (const auto number = sourceNumber(silence[index]))
            sourceAt.try_emplace(*number, index);

    // The mixes' outputs stand in the reading in the order of the mixes: each is looked for from
    // the place after the one found before, so that a repeated identifier goes to each in turn.
    std::size_t next = 0;
    const auto outputAt = [&](const vov::SourceId& source)
    {
        if (! source.isValid())
            return nowhere;
        for (std::size_t looked = 0; looked < silence.size(); ++looked)
        {
            const auto index = (next + looked) % silence.size();
            if (sourceNumber(silence[index]) == source.value())
            {
                next = (index + 1) % silence.size();
                return static_cast<std::uint32_t>(index);
            }
        }
        return nowhere;
    };

    for (const auto& mix : mixes)
    {
        const auto found = mixer->mixes.find(mix.id);
        if (found == mixer->mixes.end())
            continue;
        const auto& bus = found->second;
        Bus planned {};
        planned.gain = bus.mute.value_or(false) ? 0.0f : bus.level.value_or(utils::Level { 1.0f }).toGain();
        if (planned.gain > 0.0f)
        {
            for (const auto& [source, channel] : bus.channels)
            {
                if (channel.effectiveMute || ! (channel.level.toGain() > 0.0f) || ! source.isValid())
                    continue;
                const auto at = sourceAt.find(source.value());
                if (at == sourceAt.end() || ! isGenerated[at->second])
                    continue;
                const auto pan = panGains(channel.pan);
                feeds.push_back({ at->second, channel.level.toGain(), pan.left, pan.right });
            }
        }
        planned.left = outputAt(mix.getLeftMixerSource());
        planned.right = outputAt(mix.getRightMixerSource());
        planned.feedsEnd = static_cast<std::uint32_t>(feeds.size());
        buses.push_back(planned);
    }
}

void SimulatedMeterPlan::followMixes(std::vector<vov::MeterLevel>& reading) const
{
    std::uint32_t feed = 0;
    for (const auto& bus : buses)
    {
        StereoGains sum { 0.0f, 0.0f };
        for (; feed < bus.feedsEnd; ++feed)
        {
            const auto& from = feeds[feed];
            const auto heard = reading[from.source].level.toGain() * from.gain;
            if (heard <= 0.0f)
                continue;
            sum.left += heard * from.left;
            sum.right += heard * from.right;
        }
        if (bus.left != nowhere)
            reading[bus.left].level = utils::Level { sum.left * bus.gain };
        if (bus.right != nowhere)
            reading[bus.right].level = utils::Level { sum.right * bus.gain };
    }
}

RandomMeterActivity::RandomMeterActivity()
    : engine(std::random_device {}())
{
}

float RandomMeterActivity::next()
{
    return uniform(engine) * uniform(engine) * uniform(engine) * 1.2f;
}

float steppedSweepGain(int secondOfMinute)
{
    static constexpr std::array<float, 9> ladder { 1.0f, 0.5011872f, 0.25118864f, 0.12589253f, 0.06309573f,
        0.031622775f, 0.015848933f, 0.0039810715f, 0.001f };
    return ladder[static_cast<std::size_t>(((secondOfMinute % 9) + 9) % 9)];
}

} // namespace tamberly
