/*
 * Stacks two canvases over the whole component, a background and a bar drawn above it. Colours and
 * progress are read while painting, so a new value needs only a repaint of the bar.
 */
#include "korvalund/widgets/ProgressBar.h"

namespace korvalund
{

ProgressBar::ProgressBar()
{
    for (auto* canvas : { &background, &bar })
    {
        canvas->setAccessible(false);
        canvas->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*canvas);
    }
    background.setPaintFunction([this](juce::Graphics& g) { g.fillAll(findColour(backgroundColourId, true)); });
    bar.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto area = bar.getLocalBounds();
            g.setColour(findColour(fillColourId, true));
            g.fillRect(area.withWidth(getFillWidth(area.getWidth(), normalisedProgress)));
            g.setColour(findColour(outlineColourId, true));
            g.drawRect(area, 1);
        });
}

int ProgressBar::getFillWidth(int width, float progress)
{
    // Progress is limited to 0 to 1 here, as the setter stores it unchanged. A width of 200 at
    // 0.25 fills 50 pixels, and at 1.5 all 200; fractions of a pixel are dropped.
    return juce::jmax(0, static_cast<int>(static_cast<float>(width) * juce::jlimit(0.0f, 1.0f, progress)));
}

void ProgressBar::setNormalisedProgress(float progress)
{
    normalisedProgress = progress;
    bar.repaint();
}

void ProgressBar::resized()
{
    background.setBounds(getLocalBounds());
    bar.setBounds(getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> ProgressBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::progressBar);
}

} // namespace korvalund
