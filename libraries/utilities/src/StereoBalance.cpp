/*
 * Turns a pan position, clamped to -1 to 1, into two channel gains: one stays at 1 while the other
 * falls along a sine curve to 0 at the extreme.
 */
#include "utils/StereoBalance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace utils
{

StereoBalance stereoBalanceFor(float pan) noexcept
{
    const auto p = std::clamp(pan, -1.0f, 1.0f);
    const auto position = (p + 1.0f) / 2.0f;
    constexpr auto halfPi = std::numbers::pi_v<float> / 2.0f;
    if (p > 0.0f)
        return { std::sin((1.0f - position) * halfPi), 1.0f };
    if (p < 0.0f)
        return { 1.0f, std::sin(position * halfPi) };
    return {};
}

} // namespace utils
