#pragma once

// Turns the user's view of one mix (per input: level, pan, mute, solo) into the left and right
// linear coefficients that the hardware mixer multiplies each input by, and keeps every input's
// effective mute consistent when a mute or a solo changes. Pure functions over plain values,
// all arithmetic in single precision.

#include "vov/t4gmixer/ChannelParams.h"
#include "vov/t4gmixer/MixerConstants.h"

#include <vector>

namespace t4gmixer
{

// The gains with which one input feeds the left and the right output of a mix bus.
struct StereoChannelCoefficients
{
    float left = 0.0f;
    float right = 0.0f;

    friend bool operator==(const StereoChannelCoefficients&, const StereoChannelCoefficients&) = default;
};

bool isSoloActive(const std::vector<ChannelParams>& channels);
Mute toMute(bool muted) noexcept;
bool shouldBeEffectivelyMuted(const std::vector<ChannelParams>& channels, Mute mute, Solo solo);

// Copies with one input changed. An index outside the list throws std::out_of_range.
std::vector<ChannelParams> withMuteApplied(const std::vector<ChannelParams>& channels, int index, Mute mute);
std::vector<ChannelParams> withSoloApplied(const std::vector<ChannelParams>& channels, int index, Solo solo);

// A pan as a position on the pan law: 0 hard left, 0.5 centre, 1 hard right; pans outside
// -1 to +1 are held at the ends.
float panLawPosition(float pan) noexcept;

// A level in dB as a linear gain: below -128 dB, and a level that is not a number, are silence.
float decibelsToGain(float levelDb) noexcept;

// A coefficient that is not finite is silence: the transport would clamp an infinite one to
// full scale.
float silentUnlessFinite(float coefficient) noexcept;

// Only the bus's level and effective mute count. An infinite or overflowing level is silence.
StereoChannelCoefficients solveChannelCoefficients(const ChannelParams& channel, const ChannelParams& bus) noexcept;
std::vector<StereoChannelCoefficients> solveMixCoefficients(
    const std::vector<ChannelParams>& channels, const ChannelParams& bus);

} // namespace t4gmixer
