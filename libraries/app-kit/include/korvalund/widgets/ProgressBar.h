#pragma once

// A horizontal bar filled to a normalised progress, with a 1-pixel outline. Setting the progress
// repaints only the bar layer. Message thread only.

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/LookAndFeel.h"

namespace korvalund
{

class ProgressBar : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = progressBarBackgroundColourId,
        outlineColourId = progressBarOutlineColourId,
        fillColourId = progressBarFillColourId,
    };

    ProgressBar();

    // Kept as given; painted clamped to 0..1.
    void setNormalisedProgress(float progress);
    float getNormalisedProgress() const noexcept { return normalisedProgress; }

    // The filled width for a bar of the given width: truncated to a whole pixel.
    static int getFillWidth(int width, float progress);

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    Canvas background;
    Canvas bar;
    float normalisedProgress = 0.0f;
};

} // namespace korvalund
