/*
 * Builds an indicator's component ID by joining the base ID, the label text and a lit or unlit
 * suffix.
 */
#include "ui/ComponentIds.h"

namespace tamberly::componentIds
{

juce::String makeAutoGainInProgressIndicatorId(const juce::String& labelText, bool isLit)
{
    return AutoGainInProgressIndicatorIds::baseComponentId + labelText
        + (isLit ? AutoGainInProgressIndicatorIds::litSuffix : AutoGainInProgressIndicatorIds::unlitSuffix);
}

} // namespace tamberly::componentIds
