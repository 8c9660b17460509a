#pragma once

// The balance of a stereo pair: the factors by which it scales the pair's two linear levels, for
// a pan of -1 (left) to +1 (right). Panning right lowers only the left side, on a constant-power
// curve, and the other way round. A pan outside the range counts as the nearest end; one that is
// not a number leaves both sides whole.

namespace utils
{

struct StereoBalance
{
    float left = 1.0f;
    float right = 1.0f;

    friend constexpr bool operator==(const StereoBalance&, const StereoBalance&) = default;
};

StereoBalance stereoBalanceFor(float pan) noexcept;

} // namespace utils
