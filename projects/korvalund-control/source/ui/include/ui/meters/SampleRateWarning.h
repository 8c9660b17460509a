#pragma once

// The one-line notice about what high sample rates leave out: a bracket, a warning icon, the
// text and a "Learn more" link to the help article. When to show it is the owner's choice.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

namespace sampleRateWarning
{

// The help article on high sample rates, on the support site.
juce::String getLearnMoreUrl();

juce::Point<float> centredOnPixels(const juce::Point<float>& point);

// A vertical line along the left edge with a tick from its middle to the right.
void drawBar(
    juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Colour& colour, float tickLength, float thickness);

} // namespace sampleRateWarning

class SampleRateWarning : public juce::Component
{
public:
    using ChildComponentIds = componentIds::SampleRateWarningIds;

    SampleRateWarning();
    ~SampleRateWarning() override;

    float getMinimumWidth(float height) const;
    float getMinimumHeight() const;
    // The row's paddings and gaps around the natural width of the icon and the measured widths of
    // label and link, which are rounded up to whole pixels.
    static float calculateMinimumWidth(float iconWidth, float labelWidth, float linkWidth);

    const HyperlinkButton& getLink() const noexcept { return link; }
    HyperlinkButton& getLink() noexcept { return link; }
    const korvalund::Label& getLabel() const noexcept { return label; }

    korvalund::ColourState getDefaultColourState() const;

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void applyColours();

    korvalund::Canvas bar;
    korvalund::Icon icon;
    korvalund::Label label;
    HyperlinkButton link;
};

} // namespace tamberly
