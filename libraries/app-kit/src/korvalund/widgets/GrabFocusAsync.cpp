/*
 * Defers the focus grab to the message loop; the safe pointer turns null if the component is
 * deleted first.
 */
#include "korvalund/widgets/GrabFocusAsync.h"

namespace korvalund
{

void grabFocusAsync(juce::Component& component)
{
    juce::MessageManager::callAsync(
        [target = juce::Component::SafePointer<juce::Component>(&component)]
        {
            if (target != nullptr && (target->isShowing() || target->isOnDesktop()))
                target->grabKeyboardFocus();
        });
}

} // namespace korvalund
