#include "model/ModelTrees.h"

#include "model/Mix.h"
#include "model/Page.h"
#include "model/TreeSchema.h"
#include "model/ViewStates.h"

namespace tamberly
{

juce::ValueTree buildViewTree()
{
    juce::ValueTree view(viewTreeConstants::viewTreeType);
    view.appendChild(buildActivePageTree(), nullptr);
    juce::ValueTree activeMix(activeMixTreeConstants::activeMixTreeType);
    // Present but void until a device's active mix is known.
    activeMix.setProperty(activeMixTreeConstants::mixId, juce::var(), nullptr);
    view.appendChild(activeMix, nullptr);
    view.appendChild(buildSkippedWarningModalsTree(), nullptr);
    view.appendChild(buildSavedViewSettingsTree(), nullptr);
    view.setProperty(
        viewTreeConstants::mixerMetering, juce::VariantConverter<MeteringMode>::toVar(MeteringMode::postFade), nullptr);
    view.setProperty(viewTreeConstants::peakAutoResetDuration,
        juce::VariantConverter<PeakAutoResetDuration>::toVar(PeakAutoResetDuration::off), nullptr);
    return view;
}

juce::ValueTree buildActivePageTree()
{
    juce::ValueTree node(activePageTreeConstants::activePageTreeType);
    node.setProperty(activePageTreeConstants::pageName, page::serialise(Page::loadingPage), nullptr);
    return node;
}

juce::ValueTree buildSkippedWarningModalsTree()
{
    return juce::ValueTree(skippedWarningModalsConstants::skippedWarningModalsType);
}

juce::ValueTree buildSavedViewSettingsTree()
{
    return juce::ValueTree(savedViewSettingsConstants::savedViewSettingsType);
}

juce::ValueTree buildMobileTree()
{
    juce::ValueTree mobile(mobileTreeConstants::mobileTreeType);
    mobile.appendChild(juce::ValueTree(pendingRemoteClientTreeConstants::pendingRemoteClientTreeType), nullptr);
    mobile.appendChild(juce::ValueTree(remoteClientsTreeConstants::remoteClientsTreeType), nullptr);
    return mobile;
}

} // namespace tamberly
