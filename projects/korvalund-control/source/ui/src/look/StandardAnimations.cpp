/*
 * Builds opacity and position animations on one ease-out transition, so changing
 * createStandardTransition retimes both. Each animation owns a newly made transition, because the
 * unique_ptr is handed over and cannot be shared.
 */
#include "ui/look/StandardAnimations.h"

namespace tamberly
{

std::unique_ptr<korvalund::EasingTransition> createStandardTransition()
{
    return std::make_unique<korvalund::EasingTransition>(standardAnimationDuration, korvalund::EasingType::easeOut);
}

std::unique_ptr<korvalund::ComponentOpacityAnimation> createOpacityAnimation(juce::Component& component)
{
    return std::make_unique<korvalund::ComponentOpacityAnimation>(component, createStandardTransition());
}

korvalund::ComponentPositionAnimation createPositionAnimation(juce::Component& component)
{
    return korvalund::ComponentPositionAnimation(component, createStandardTransition());
}

} // namespace tamberly
