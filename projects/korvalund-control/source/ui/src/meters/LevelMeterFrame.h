#pragma once

// What the two framed level meters share: the colours they put on themselves for frame and
// scale to inherit, and where frame and scale go.

#include "ui/meters/Legending.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"

#include <optional>

namespace tamberly::levelMeterFrame
{

inline constexpr float minimumBarHeight = 154.0f;
inline constexpr float maximumBarHeight = 300.0f;

korvalund::ColourState getDefaultColourState(const juce::Component& meter);
// Only under the application's look and feel; repaints.
void applyColours(juce::Component& meter);

// Places the frame and the scale in the meter's bounds and returns the frame's bounds. The
// indicator space is the peak indicator's height and gap, when the meter has one: the scale's
// numbers then need no room above and below the bar.
juce::Rectangle<int> layOut(juce::Rectangle<int> bounds, korvalund::BorderedPanel& frame, Legending* legending,
    std::optional<float> indicatorSpace);

} // namespace tamberly::levelMeterFrame
