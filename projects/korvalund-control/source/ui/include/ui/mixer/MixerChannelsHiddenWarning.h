#pragma once

// The notice in the mixer's strip area while the active mix shows no channel: either every
// channel is hidden, or, on a device whose mixer inputs are chosen by routing, none is assigned.
// Message thread only.

#include "ui/ComponentIds.h"

#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class MixerChannelsHiddenWarning : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MixerChannelsHiddenWarningIds;

    enum class Variant
    {
        noChannelsVisible = 0,
        noChannelsAssigned = 1,
    };

    explicit MixerChannelsHiddenWarning(Variant variant);

    Variant getVariant() const noexcept { return variant; }
    const korvalund::Label& getTitle() const noexcept { return title; }
    const korvalund::Label& getDescription() const noexcept { return description; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    Variant variant;
    korvalund::Icon icon;
    korvalund::Label title;
    korvalund::Label description;
};

} // namespace tamberly
