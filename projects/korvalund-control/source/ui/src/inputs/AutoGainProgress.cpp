/*
 * Pure calculations for the countdown number and the ring's fill, with results kept in range for
 * odd input.
 */
#include "ui/inputs/AutoGainProgress.h"

#include <algorithm>
#include <cmath>

namespace tamberly::autoGainProgress
{

int getCountdownNumber(int seconds, double progress) noexcept
{
    // A non-finite progress counts as 0. With 4 seconds, 0.5 gives 2, and 1.0 gives 1, because 0
    // is never shown.
    const auto clampedProgress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    const auto remaining = seconds - static_cast<int>(clampedProgress * seconds);
    return std::max(remaining, 1);
}

float getInProgressRingFill(double elapsedMilliseconds) noexcept
{
    if (! std::isfinite(elapsedMilliseconds))
        return 0.0f;
    return static_cast<float>(std::clamp(1.0 - elapsedMilliseconds / inProgressDurationMilliseconds, 0.0, 1.0));
}

float getGainRingFill(utils::Level gain, utils::Level rangeStart, utils::Level rangeEnd) noexcept
{
    const auto start = rangeStart.toDecibels();
    const auto span = rangeEnd.toDecibels() - start;
    // Negated so that a NaN span also gives 0. A range of 0 to 60 dB puts 15 dB at 0.25.
    if (! (span > 0.0f))
        return 0.0f;
    return std::clamp((gain.toDecibels() - start) / span, 0.0f, 1.0f);
}

} // namespace tamberly::autoGainProgress
