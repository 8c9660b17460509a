#pragma once

// The strips of one channel group of the mixer page side by side, the group's outer corners
// rounded. Message thread only.

#include "ui/mixer/MixerChannelStrip.h"

#include "korvalund/widgets/Canvas.h"

#include <memory>

namespace tamberly
{

class MixerChannelStripGroup : public korvalund::IgnoredComponent
{
public:
    static constexpr float stripWidth = 92.0f;
    static constexpr float stripGap = 2.0f;

    void addChannelStrip(std::unique_ptr<MixerChannelStrip> strip);
    void clearChannelStrips();
    int getNumChannelStrips() const noexcept { return strips.size(); }
    // Null outside 0 to count - 1.
    MixerChannelStrip* getChannelStrip(int index) const;

    float getMinimumWidth() const;
    float getRequiredHeightForChannelHeight(float channelHeight) const;
    float getMinimumHeight() const;
    float getIdealHeight() const;
    float getMaximumHeight() const;
    void setPadding(const juce::BorderSize<float>& newPadding);
    const juce::BorderSize<float>& getPadding() const noexcept { return padding; }

    void resized() override;

private:
    void updateCornerRounding();
    float getVerticalPadding() const { return padding.getTop() + padding.getBottom(); }

    juce::OwnedArray<MixerChannelStrip> strips;
    juce::BorderSize<float> padding;
};

} // namespace tamberly
