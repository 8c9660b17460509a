#pragma once

// What the auto-gain panel of a strip shows while a single-channel run goes on: the count-in
// number and the fill of the ring that stands where the gain knob was. Pure functions of time
// and gain, so the panel's animations and its tests share one rule.

#include "utils/Level.h"

namespace tamberly::autoGainProgress
{

// A run's measuring phase; the ring drains over it.
inline constexpr double inProgressDurationMilliseconds = 10000.0;

// The number shown at progress p (0 to 1) of a count-in of the given seconds: s, s - 1, ..., 1,
// never 0, so the user is not told "0 seconds" while the device has yet to start.
int getCountdownNumber(int seconds, double progress) noexcept;

// The ring's fill after the given time in progress: full at the start, empty after 10 s.
float getInProgressRingFill(double elapsedMilliseconds) noexcept;

// Where the gain that auto gain set stands in the gain range, in decibels, clamped to [0, 1]; an
// empty or reversed range gives 0.
float getGainRingFill(utils::Level gain, utils::Level rangeStart, utils::Level rangeEnd) noexcept;

} // namespace tamberly::autoGainProgress
