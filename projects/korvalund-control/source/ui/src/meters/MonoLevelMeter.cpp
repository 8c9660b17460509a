/*
 * Builds a single-channel level meter from a bordered frame, a bar and two optional parts: a
 * legending and a peak indicator above the bar. Levels given to the indicator can start a
 * countdown that resets it once no further clip has arrived for the set time. The size getters and
 * resized() use the same paddings and indicator height, so they have to change together. Without
 * an indicator, the calls that concern it do nothing visible and its height counts as zero.
 */
#include "ui/meters/MonoLevelMeter.h"

#include "meters/LevelMeterFrame.h"

#include "ui/look/FocusOutline.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/widgets/BackdropImage.h"

#include <cmath>

namespace tamberly
{

MonoLevelMeter::MonoLevelMeter(
    const korvalund::Range& rangeIn, std::unique_ptr<Legending> legendingIn, std::unique_ptr<PeakIndicator> indicator)
    : bar(getStandardMeterPoints(), rangeIn, localise(strings::meter))
    , legending(std::move(legendingIn))
    , peakIndicator(std::move(indicator))
    , range(rangeIn)
    , clipLevel(getClipLevel(rangeIn))
    , clock(korvalund::analytics::Clock::system())
{
    // The order of the addAndMakeVisible calls below is the painting order, from the frame at the
    // back to the indicator at the front.
    frame.setCornerRadius(4.0f);
    frame.setBorderThickness(1.0f);
    korvalund::keepAsImage(frame);
    bar.setCornerRadius(3.0f);
    bar.setCornersToRound({ korvalund::Corners::bottomLeft, korvalund::Corners::bottomRight });
    // The bar lies inside the frame's fill.
    bar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    addAndMakeVisible(frame);
    // The scale under the bar: it draws only beside the frame, but its bounds span the meter, and
    // above the bar its cached image would be drawn again at every change of the level.
    if (legending != nullptr)
    {
        legending->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*legending);
    }
    addAndMakeVisible(bar);
    if (peakIndicator != nullptr)
    {
        peakIndicator->setComponentID(ChildComponentIds::peakIndicatorId);
        peakIndicator->setCornerRadius(3.0f);
        addAndMakeVisible(*peakIndicator);
    }
}

MonoLevelMeter::~MonoLevelMeter()
{
    // The pending call captures this, so it is cancelled before the members it would touch are
    // destroyed.
    autoReset.reset();
}

void MonoLevelMeter::setPeakIndicatorLevel(const utils::Level& level)
{
    if (peakIndicator == nullptr)
        return;
    peakIndicator->setLevel(level);
    // The comparison uses the incoming level and not the held peak, so each further clip restarts
    // the countdown even when it sets no new maximum.
    if (autoResetTimeout && level >= clipLevel)
        startAutoReset();
}

void MonoLevelMeter::resetPeakIndicator()
{
    autoReset.reset();
    if (peakIndicator != nullptr)
        peakIndicator->resetLevel();
}

void MonoLevelMeter::setAutoResetTimeout(std::optional<int> milliseconds)
{
    // An empty value turns the automatic reset off and cancels a running countdown. If the
    // indicator already shows a clip, the countdown starts now, since no later clip may come to
    // start it.
    if (peakIndicator == nullptr)
        return;
    autoResetTimeout = milliseconds;
    if (! autoResetTimeout)
        autoReset.reset();
    else if (peakIndicator->isClipped())
        startAutoReset();
}

void MonoLevelMeter::setClock(std::shared_ptr<korvalund::analytics::Clock> newClock)
{
    clock = std::move(newClock);
    // A countdown begun on the old clock starts again in full on the new one. A pending call
    // implies that a timeout is set, because clearing the timeout also drops the call;
    // startAutoReset() relies on this when it dereferences the optional.
    if (autoReset != nullptr)
        startAutoReset();
}

void MonoLevelMeter::startAutoReset()
{
    // Replacing the call cancels the previous countdown: the reset follows the last clip.
    autoReset.reset();
    autoReset = clock->callAfter(std::chrono::milliseconds(*autoResetTimeout), [this] { resetPeakIndicator(); });
}

void MonoLevelMeter::relayoutIfSized()
{
    // A meter without a size yet has nothing to lay out; JUCE calls resized() when it gets its
    // first bounds.
    if (! getLocalBounds().isEmpty())
        resized();
}

void MonoLevelMeter::setPeakIndicatorHeight(float height)
{
    peakIndicatorHeight = height;
    relayoutIfSized();
}

void MonoLevelMeter::setCornerRadius(float radius)
{
    frame.setCornerRadius(radius);
    // The inner parts are inset from the frame, so their corners are tighter: a radius of 6 gives
    // the bar and the indicator 4.
    bar.setCornerRadius(radius - 2.0f);
    if (peakIndicator != nullptr)
        peakIndicator->setCornerRadius(radius - 2.0f);
}

void MonoLevelMeter::setRange(const korvalund::Range& newRange)
{
    range = newRange;
    // The clip level is derived from the range and has to follow it, or the countdown would go by
    // the old threshold.
    clipLevel = getClipLevel(range);
    if (peakIndicator != nullptr)
        peakIndicator->setRange(newRange);
    relayoutIfSized();
}

float MonoLevelMeter::getLegendingWidth() const
{
    return legending != nullptr ? legending->getLegendingWidth() : 0.0f;
}

float MonoLevelMeter::getLegendingCompensation() const
{
    // Compensation applies only to a meter that has a legending and no indicator.
    if (peakIndicator != nullptr || legending == nullptr)
        return 0.0f;
    return legending->getLegendingCompensation();
}

float MonoLevelMeter::getPeakIndicatorHeight() const
{
    // The extra pixel is the gap below the indicator, the same one resized() sets as its bottom
    // margin: a height of 12 takes up 13.
    return peakIndicator != nullptr ? peakIndicatorHeight + 1.0f : 0.0f;
}

float MonoLevelMeter::getMinimumWidth() const
{
    const auto legendingWidth = getLegendingWidth();
    // The legending's width is counted on both sides of the bar.
    return legendingWidth + barPadding + barWidth + barPadding + legendingWidth;
}

float MonoLevelMeter::getRequiredHeightForBarHeight(float barHeight) const
{
    return barHeight + getPeakIndicatorHeight() + 2.0f * barPadding + getLegendingCompensation() / 2.0f;
}

float MonoLevelMeter::getMinimumHeight() const
{
    return getRequiredHeightForBarHeight(levelMeterFrame::minimumBarHeight);
}

float MonoLevelMeter::getMaximumHeight() const
{
    return getRequiredHeightForBarHeight(levelMeterFrame::maximumBarHeight);
}

korvalund::ColourState MonoLevelMeter::getDefaultColourState() const
{
    return levelMeterFrame::getDefaultColourState(*this);
}

void MonoLevelMeter::resized()
{
    // An empty optional tells the frame layout that there is no indicator, which differs from one
    // of zero height.
    const auto frameBounds = levelMeterFrame::layOut(getLocalBounds(), frame, legending.get(),
        peakIndicator != nullptr ? std::optional(getPeakIndicatorHeight()) : std::nullopt);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    if (peakIndicator != nullptr)
    {
        column.items.add(juce::FlexItem(*peakIndicator)
                             .withMinWidth(barWidth)
                             .withMinHeight(peakIndicatorHeight)
                             .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 1.0f, 0.0f)));
    }
    // The indicator keeps its fixed height, and the bar, as the one flexible item, takes what is
    // left of the column.
    column.items.add(juce::FlexItem(bar).withMinWidth(barWidth).withFlex(1.0f));
    column.performLayout(frameBounds.reduced(static_cast<int>(barPadding)));
    // The indicator sits a pixel above the bar: the bar's outline starts at its own top edge
    // rather than reaching over the indicator.
    bar.setFocusOutlineArea(
        peakIndicator != nullptr ? bar.getLocalBounds().withTrimmedTop(FocusOutline::extent) : juce::Rectangle<int>());
}

void MonoLevelMeter::lookAndFeelChanged()
{
    levelMeterFrame::applyColours(*this);
}

void MonoLevelMeter::parentHierarchyChanged()
{
    // Colours can be inherited through the parents, so a new place in the hierarchy needs them
    // applied again.
    lookAndFeelChanged();
}

} // namespace tamberly
