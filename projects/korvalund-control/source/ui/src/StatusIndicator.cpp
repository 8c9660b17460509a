/*
 * Draws a rounded panel with a text label and a dot, and drives a progress bar that creeps towards
 * a target. In StatusIndicator, a setter that affects the layout stores its value and lays out
 * again at once if the component has a size. In ProgressBar, animatePerpetuallyTo records the
 * start time, target and duration and starts the timer; updatePerpetualProgress turns the time
 * passed since then into a progress value.
 */
#include "ui/StatusIndicator.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float unlimited = korvalund::unlimitedTextExtent;

} // namespace

StatusIndicator::StatusIndicator()
    : label(juce::String("XX.X kHz"), bodySmallFontId)
{
    panel.setBorderThickness(1.0f);
    label.setJustificationType(juce::Justification::centredLeft);
    dot.setComponentID("statusIndicatorDot");
    for (auto* canvas : { &dot, &dotOutline })
    {
        // Both canvases are decoration: screen readers skip them and clicks pass through.
        canvas->setAccessible(false);
        canvas->setInterceptsMouseClicks(false, false);
    }
    dot.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(statusIndicatorDotColourId, true));
            g.fillEllipse(dot.getLocalBounds().toFloat());
        });
    dotOutline.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The half-pixel inset keeps the 1 px stroke inside the bounds: at 10 px wide the
            // ellipse runs from 0.5 to 9.5 and its stroke from 0 to 10.
            const auto bounds = dotOutline.getLocalBounds().toFloat();
            g.setColour(findColour(statusIndicatorDotBorderColourId, true));
            g.drawEllipse(bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax(0.0f, bounds.getWidth() - 1.0f),
                juce::jmax(0.0f, bounds.getHeight() - 1.0f), 1.0f);
        });
    addAndMakeVisible(panel);
    addAndMakeVisible(label);
    addAndMakeVisible(dot);
    addAndMakeVisible(dotOutline);
}

void StatusIndicator::layoutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

void StatusIndicator::setText(const juce::String& text)
{
    label.setText(text);
    layoutIfSized();
}

void StatusIndicator::setFontId(int fontId)
{
    label.setFontId(fontId);
    layoutIfSized();
}

void StatusIndicator::setPadding(juce::BorderSize<float> newPadding)
{
    padding = newPadding;
    layoutIfSized();
}

void StatusIndicator::setDotSize(float size)
{
    dotSize = size;
    layoutIfSized();
}

void StatusIndicator::setSpacing(float newSpacing)
{
    spacing = newSpacing;
    layoutIfSized();
}

void StatusIndicator::setDotVisible(bool shouldBeVisible)
{
    // Hides the filled dot alone: the outline and the reserved width stay, so the text does not
    // move.
    dot.setVisible(shouldBeVisible);
}

float StatusIndicator::getMinimumWidth() const
{
    return padding.getLeftAndRight() + label.getMinimumWidth() + spacing + dotSize;
}

float StatusIndicator::getMinimumHeight() const
{
    return padding.getTopAndBottom() + juce::jmax(label.getMinimumHeight(unlimited), dotSize);
}

void StatusIndicator::resized()
{
    panel.setCornerRadius(static_cast<float>(getHeight()) * 0.5f);
    panel.setBounds(getLocalBounds());
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // The margin runs top, right, bottom, left, so the spacing falls between the text and the dot.
    flex.items.add(juce::FlexItem(label)
                       .withMinWidth(label.getMinimumWidth())
                       .withMinHeight(label.getMinimumHeight(unlimited))
                       .withMargin({ 0.0f, spacing, 0.0f, 0.0f }));
    flex.items.add(juce::FlexItem(dot).withWidth(dotSize).withHeight(dotSize));
    flex.performLayout(padding.subtractedFrom(getLocalBounds().toFloat()));
    // The outline is not a flex item, so it copies the dot's bounds once the layout has set them.
    dotOutline.setBounds(dot.getBounds());
}

void StatusIndicator::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    panel.setColour(korvalund::BorderedPanel::backgroundColourId, findColour(statusIndicatorBackgroundColourId, true));
    panel.setColour(korvalund::BorderedPanel::borderColourId, findColour(statusIndicatorBorderColourId, true));
    label.setColour(korvalund::Label::textColourId, findColour(statusIndicatorTextColourId, true));
}

void StatusIndicator::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

// The start time is read through the stored clock, so the class must declare clock before
// startTime.
ProgressBar::ProgressBar(Clock clockToUse)
    : clock(std::move(clockToUse))
    , startTime(clock())
{
    setWantsKeyboardFocus(true);
}

ProgressBar::~ProgressBar()
{
    stopTimer();
}

// The tanh curve rises fast and flattens towards the target: with a target of 1, half the duration
// gives about 0.88 and the full duration about 0.99. A negative elapsed time counts as 0, since
// pow of a negative base with exponent 1.5 is NaN. A duration of zero or less gives the target at
// once.
float ProgressBar::getPerpetualProgress(double elapsedSeconds, double durationSeconds, float target)
{
    if (durationSeconds <= 0.0)
        return target;
    const auto phase = static_cast<float>(elapsedSeconds / durationSeconds) * juce::MathConstants<float>::pi;
    return std::pow(std::tanh(juce::jmax(0.0f, phase)), 1.5f) * target;
}

void ProgressBar::animatePerpetuallyTo(float target, std::chrono::duration<double> newDuration)
{
    startTime = clock();
    targetProgress = target;
    duration = newDuration.count();
    setNormalisedProgress(0.0f);
    startTimerHz(25);
}

void ProgressBar::stopPerpetualAnimation()
{
    // The progress stays where the last update left it.
    stopTimer();
}

void ProgressBar::updatePerpetualProgress()
{
    const auto elapsed = (clock() - startTime).inSeconds();
    setNormalisedProgress(getPerpetualProgress(elapsed, duration, targetProgress));
}

} // namespace tamberly
