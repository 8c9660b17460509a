/*
 * Passes levels and accessible names straight to two independent bars and keeps no copy of either,
 * while the bar width, value range and scale are held here for the pair as a whole. An owner such
 * as MixerChannelStripControls pushes levels in and can ask the size getters how much room to give
 * the meter.
 */
#pragma once

// A framed pair of level bars, left and right, with a one-pixel divider and an optional scale.
// Message thread only.

#include "ui/meters/Legending.h"
#include "ui/meters/MeterBar.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"

#include <memory>

namespace tamberly
{

class StereoLevelMeter : public juce::Component
{
public:
    // The meter takes ownership of the scale, so the caller's pointer is empty after the call.
    StereoLevelMeter(const korvalund::Range& range, std::unique_ptr<Legending> legending);
    ~StereoLevelMeter() override;

    // Leaves the right bar as it was; a stereo update needs both setters.
    void setLeftLevel(const utils::Level& level) { leftBar.setLevel(level); }
    void setRightLevel(const utils::Level& level) { rightBar.setLevel(level); }
    void setLeftAccessibleName(const juce::String& name) { leftBar.setAccessibleName(name); }
    void setRightAccessibleName(const juce::String& name) { rightBar.setAccessibleName(name); }
    // Only stores the width: no layout or repaint starts here, so bars already placed keep their
    // size for now.
    void setBarWidth(float width) { barWidth = width; }
    void setCornerRadius(float radius);
    void setRange(const korvalund::Range& range);

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;
    float getRequiredHeightForBarHeight(float barHeight) const;
    float getLegendingCompensation() const;
    float getLegendingWidth() const;
    float getBarsMargin() const { return barsMargin; }

    MeterBar& getLeftBar() noexcept { return leftBar; }
    MeterBar& getRightBar() noexcept { return rightBar; }

    korvalund::ColourState getDefaultColourState() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    static constexpr float barsMargin = 2.0f;

    float barWidth = 32.0f;
    korvalund::BorderedPanel frame;
    MeterBar leftBar;
    MeterBar rightBar;
    korvalund::Canvas divider;
    std::unique_ptr<Legending> legending;
    korvalund::Range range;
};

} // namespace tamberly
