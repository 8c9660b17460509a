#pragma once

// The column the mixer's notices stand in: the notice's icon at its natural size on top, then each
// item below the last, all centred across and parted by one gap. Message thread only.

#include "korvalund/widgets/Icon.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class MixerNoticeColumn
{
public:
    MixerNoticeColumn(korvalund::Icon& icon, float gap, juce::FlexBox::JustifyContent justifyContent);

    // The item below the last one, parted from it by the gap unless `parted` is false.
    MixerNoticeColumn& add(juce::FlexItem item, bool parted = true);
    void performLayout(juce::Rectangle<int> area);

private:
    juce::FlexBox column;
    float gap;
};

} // namespace tamberly
