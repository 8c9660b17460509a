#pragma once

// The interface's standard animation: 500 ms on the ease-out curve. Message thread only.

#include "korvalund/widgets/Animation.h"

#include <memory>

namespace tamberly
{

inline const juce::RelativeTime standardAnimationDuration = juce::RelativeTime::milliseconds(500);

std::unique_ptr<korvalund::EasingTransition> createStandardTransition();

std::unique_ptr<korvalund::ComponentOpacityAnimation> createOpacityAnimation(juce::Component& component);

// Returned in place: callers hold it as a member.
korvalund::ComponentPositionAnimation createPositionAnimation(juce::Component& component);

} // namespace tamberly
