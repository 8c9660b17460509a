/*
 * Turns the user's mixer settings into left and right coefficients for each input of a mix. The
 * mute and solo functions return an updated copy of the channels with effectiveMute worked out,
 * and the solver reads that field rather than mute or solo. Settings must therefore pass through
 * them before solving, or a mute or solo has no effect on the result.
 */
#include "vov/t4gmixer/MixSolver.h"

#include <algorithm>
#include <cmath>

namespace t4gmixer
{

namespace
{

bool isMuted(Mute mute) noexcept
{
    return mute == Mute::on;
}

bool isSoloed(Solo solo) noexcept
{
    return solo == Solo::on;
}

} // namespace

bool isSoloActive(const std::vector<ChannelParams>& channels)
{
    return std::any_of(channels.begin(), channels.end(), [](const ChannelParams& c) { return isSoloed(c.solo); });
}

Mute toMute(bool muted) noexcept
{
    return muted ? Mute::on : Mute::off;
}

bool shouldBeEffectivelyMuted(const std::vector<ChannelParams>& channels, Mute mute, Solo solo)
{
    return isMuted(mute) || (solo == Solo::off && isSoloActive(channels));
}

std::vector<ChannelParams> withMuteApplied(const std::vector<ChannelParams>& channels, int index, Mute mute)
{
    auto changed = channels;
    // An index out of range, negative ones included since they convert to huge values, throws here
    // and leaves the caller's channels as they were.
    auto& channel = changed.at(static_cast<std::size_t>(index));
    channel.mute = mute;
    // A mute never reaches another input: only solos silence others.
    channel.effectiveMute = toMute(shouldBeEffectivelyMuted(changed, mute, channel.solo));
    return changed;
}

std::vector<ChannelParams> withSoloApplied(const std::vector<ChannelParams>& channels, int index, Solo solo)
{
    auto changed = channels;
    auto& channel = changed.at(static_cast<std::size_t>(index));
    channel.solo = solo;
    // A soloed input is heard even when it is muted itself.
    if (isSoloed(solo))
        channel.effectiveMute = Mute::off;

    // Clearing one solo while another remains lands here too, so the input just unsoloed is
    // silenced with the rest. Once the last solo is gone, each input falls back to its own mute.
    if (isSoloActive(changed))
    {
        for (auto& other : changed)
            if (other.solo == Solo::off)
                other.effectiveMute = Mute::on;
    }
    else
    {
        for (auto& other : changed)
            other.effectiveMute = other.mute;
    }
    return changed;
}

// Maps pan from -1..+1 to 0..1 and clamps what lies outside: -1 gives 0, centre 0.5, and +3 gives
// 1.
float panLawPosition(float pan) noexcept
{
    if (pan < -1.0f)
        return 0.0f;
    return (std::min(1.0f, pan) + 1.0f) * 0.5f;
}

// A huge level can make the gain infinite, and infinity times a zero pan factor is NaN; both
// become silence.
float silentUnlessFinite(float coefficient) noexcept
{
    return std::isfinite(coefficient) ? coefficient : 0.0f;
}

float decibelsToGain(float levelDb) noexcept
{
    // NaN fails the comparison and is silence too.
    if (! (levelDb >= -128.0f))
        return 0.0f;
    // 0 dB gives 1, and -20 dB gives 10 to the power -1, or 0.1.
    return std::pow(10.0f, 0.05f * levelDb);
}

StereoChannelCoefficients solveChannelCoefficients(const ChannelParams& channel, const ChannelParams& bus) noexcept
{
    if (isMuted(channel.effectiveMute) || isMuted(bus.effectiveMute))
        return {};
    // The two sine angles add up to a quarter turn, which keeps the summed power constant across
    // the pan range. At centre each side gets about 0.707, and at full left 1 and 0. Of the bus,
    // just its level and effective mute count.
    const float position = panLawPosition(channel.pan);
    const float left = std::sin((1.0f - position) * halfPi);
    const float right = std::sin(position * halfPi);
    const float gain = decibelsToGain(channel.levelDb) * decibelsToGain(bus.levelDb);
    return { silentUnlessFinite(left * gain), silentUnlessFinite(right * gain) };
}

// The result has one entry per input in the same order, and is empty for a mix without inputs.
std::vector<StereoChannelCoefficients> solveMixCoefficients(
    const std::vector<ChannelParams>& channels, const ChannelParams& bus)
{
    std::vector<StereoChannelCoefficients> coefficients;
    coefficients.reserve(channels.size());
    for (const auto& channel : channels)
        coefficients.push_back(solveChannelCoefficients(channel, bus));
    return coefficients;
}

} // namespace t4gmixer
