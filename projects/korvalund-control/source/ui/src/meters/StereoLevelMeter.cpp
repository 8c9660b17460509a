/*
 * Builds a two-channel level meter: a frame holding a left and a right bar with a thin divider
 * between them, and an optional legending. It has no peak indicator, so the frame layout gets no
 * height for one. The minimum width and resized() add up the same bar, divider and margin sizes
 * and must stay in step. Frame placement and colours come from the helpers shared with the mono
 * meter.
 */
#include "ui/meters/StereoLevelMeter.h"

#include "meters/LevelMeterFrame.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FocusOutline.h"

#include "korvalund/widgets/BackdropImage.h"

namespace tamberly
{

namespace
{

constexpr float dividerWidth = 1.0f;

} // namespace

StereoLevelMeter::StereoLevelMeter(const korvalund::Range& rangeIn, std::unique_ptr<Legending> legendingIn)
    : leftBar(getStandardMeterPoints(), rangeIn, localise(strings::leftMeter))
    , rightBar(getStandardMeterPoints(), rangeIn, localise(strings::rightMeter))
    , legending(std::move(legendingIn))
    , range(rangeIn)
{
    using korvalund::Corners;
    frame.setCornerRadius(4.0f);
    frame.setBorderThickness(1.0f);
    korvalund::keepAsImage(frame);
    leftBar.setCornerRadius(2.0f);
    // Each bar rounds only its outer corners; the sides that face the divider stay square, so the
    // two read as one shape.
    leftBar.setCornersToRound({ Corners::topLeft, Corners::bottomLeft });
    rightBar.setCornerRadius(2.0f);
    rightBar.setCornersToRound({ Corners::topRight, Corners::bottomRight });
    // Both bars lie inside the frame's fill.
    leftBar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    rightBar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    divider.setAccessible(false);
    divider.setInterceptsMouseClicks(false, false);
    // The colour is looked up at each paint, through the parents if the divider has none of its
    // own, so a new look needs no further step here.
    divider.setPaintFunction(
        [this](juce::Graphics& g) { g.fillAll(divider.findColour(stereoLevelMeterDividerColourId, true)); });
    addAndMakeVisible(frame);
    // Under the bars, which repaint at every change of the level (as in the mono meter).
    if (legending != nullptr)
    {
        legending->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*legending);
    }
    addAndMakeVisible(leftBar);
    addAndMakeVisible(rightBar);
    addAndMakeVisible(divider);
}

StereoLevelMeter::~StereoLevelMeter() = default;

void StereoLevelMeter::setCornerRadius(float radius)
{
    frame.setCornerRadius(radius);
    // The bars lie inside the frame's edge and get a slightly smaller radius: 5 for the frame
    // gives 4 for the bars.
    leftBar.setCornerRadius(radius - 1.0f);
    rightBar.setCornerRadius(radius - 1.0f);
}

void StereoLevelMeter::setRange(const korvalund::Range& newRange)
{
    range = newRange;
    // Before the first bounds arrive there is nothing to lay out, and resized() runs by itself
    // when they do.
    if (! getLocalBounds().isEmpty())
        resized();
}

float StereoLevelMeter::getLegendingWidth() const
{
    // A meter without a legending reports zero, so the size sums need no separate case for it.
    return legending != nullptr ? legending->getLegendingWidth() : 0.0f;
}

float StereoLevelMeter::getLegendingCompensation() const
{
    return legending != nullptr ? legending->getLegendingCompensation() : 0.0f;
}

float StereoLevelMeter::getMinimumWidth() const
{
    // From left to right: legending, margin, bar, divider, bar, margin, legending. The legending's
    // width counts twice, once for each side.
    return 2.0f * barWidth + barsMargin + dividerWidth + barsMargin + 2.0f * getLegendingWidth();
}

float StereoLevelMeter::getRequiredHeightForBarHeight(float barHeight) const
{
    // The inverse of the layout's view: given the height the bars should have, it adds the margins
    // above and below and half the legending's compensation.
    return barHeight + 2.0f * barsMargin + getLegendingCompensation() / 2.0f;
}

float StereoLevelMeter::getMinimumHeight() const
{
    return getRequiredHeightForBarHeight(levelMeterFrame::minimumBarHeight);
}

float StereoLevelMeter::getMaximumHeight() const
{
    return getRequiredHeightForBarHeight(levelMeterFrame::maximumBarHeight);
}

korvalund::ColourState StereoLevelMeter::getDefaultColourState() const
{
    return levelMeterFrame::getDefaultColourState(*this);
}

void StereoLevelMeter::resized()
{
    const auto frameBounds = levelMeterFrame::layOut(getLocalBounds(), frame, legending.get(), std::nullopt);

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    // All three items have fixed widths and none can grow, so spare width stays at the right;
    // stretch alignment gives them the full height.
    row.items.add(juce::FlexItem(leftBar).withMinWidth(barWidth));
    row.items.add(juce::FlexItem(divider).withMinWidth(dividerWidth));
    row.items.add(juce::FlexItem(rightBar).withMinWidth(barWidth));
    // The margin is cut to whole pixels because the frame's bounds are integers.
    row.performLayout(frameBounds.reduced(static_cast<int>(barsMargin)));
    // The bars lie a divider apart: each one's outline ends at its own edge on the divider's side
    // rather than reaching over the other bar.
    leftBar.setFocusOutlineArea(leftBar.getLocalBounds().withTrimmedRight(FocusOutline::extent));
    rightBar.setFocusOutlineArea(rightBar.getLocalBounds().withTrimmedLeft(FocusOutline::extent));
}

void StereoLevelMeter::lookAndFeelChanged()
{
    levelMeterFrame::applyColours(*this);
}

void StereoLevelMeter::parentHierarchyChanged()
{
    // A new parent can bring another look and feel or other inherited colours, so they are applied
    // again.
    lookAndFeelChanged();
}

} // namespace tamberly
