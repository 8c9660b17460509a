#pragma once

// The one scale of every level meter: where decibels sit on a bar, and the ticks, labels and
// colour stops drawn along it.

#include "korvalund/widgets/Range.h"
#include "utils/Level.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tamberly
{

struct MeterPoint
{
    enum class Tick
    {
        major = 0,
        minor = 1,
    };

    utils::Level level;
    std::optional<Tick> tick;
    std::optional<juce::String> label;
    // A look-and-feel colour id; the bar's gradient has a stop of that colour at this level.
    std::optional<int> colour;
};

// Seventeen points from 0 dB down to -60 dB; a new vector on every call.
std::vector<MeterPoint> getStandardMeterPoints();

// The decibels of a range's first and last key points: the bottom and the top of a meter.
double getRangeBottomDecibels(const korvalund::Range& range);
double getRangeTopDecibels(const korvalund::Range& range);

// -63..0 dB, with the low end stretched so that the quiet decades stay readable; a new range on
// every call.
korvalund::Range getStandardMeterRange();

} // namespace tamberly
