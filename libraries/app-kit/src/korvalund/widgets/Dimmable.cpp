/*
 * Fades a disabled component that has opted in through a property, using the alpha of the kit's
 * own look and feel.
 */
#include "korvalund/widgets/Dimmable.h"

#include "korvalund/widgets/LookAndFeel.h"

namespace korvalund
{

bool shouldDim(const juce::Component& component)
{
    return static_cast<bool>(component.getProperties().getWithDefault(shouldDimProperty, false));
}

void applyDimming(juce::Component& component)
{
    if (! shouldDim(component))
        return;

    // Alpha multiplies down the hierarchy: under an ancestor that is already dimmed, this
    // component would fade twice.
    for (auto* ancestor = component.getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (shouldDim(*ancestor) && ! ancestor->isEnabled())
            return;

    auto* kit = dynamic_cast<korvalund::LookAndFeel*>(&component.getLookAndFeel());
    if (kit == nullptr)
        return;

    component.setAlpha(component.isEnabled() ? 1.0f : kit->getDisabledAlpha());
}

} // namespace korvalund
