/*
 * Holds a row of channel strips, side by side with a fixed gap, and reports the sizes at which
 * they fit. Adding a strip reworks the corner rounding and then the layout, since the previous
 * last strip is no longer at the edge. The strips share one height, so the height limits combine
 * the limits of the individual strips.
 */
#include "ui/mixer/MixerChannelStripGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberly
{

void MixerChannelStripGroup::addChannelStrip(std::unique_ptr<MixerChannelStrip> strip)
{
    if (strip == nullptr)
        return;
    // Must come before release(), which leaves the unique_ptr null.
    addAndMakeVisible(*strip);
    strips.add(strip.release());
    updateCornerRounding();
    resized();
}

// Detaches the strips before removing them from the array, working from the end so that no
// remaining entry has to shift. Pointers obtained from getChannelStrip() must not be used
// afterwards.
void MixerChannelStripGroup::clearChannelStrips()
{
    for (auto* strip : strips)
        removeChildComponent(strip);
    for (auto i = strips.size(); --i >= 0;)
        strips.remove(i);
    resized();
}

MixerChannelStrip* MixerChannelStripGroup::getChannelStrip(int index) const
{
    return juce::isPositiveAndBelow(index, strips.size()) ? strips.getUnchecked(index) : nullptr;
}

// Three strips need three widths but two gaps. The early return matters because a count of zero
// would otherwise subtract a gap.
float MixerChannelStripGroup::getMinimumWidth() const
{
    if (strips.isEmpty())
        return 0.0f;
    const auto count = static_cast<float>(strips.size());
    return padding.getLeft() + padding.getRight() + stripWidth * count + stripGap * (count - 1.0f);
}

float MixerChannelStripGroup::getRequiredHeightForChannelHeight(float channelHeight) const
{
    return channelHeight + getVerticalPadding();
}

float MixerChannelStripGroup::getMinimumHeight() const
{
    auto largest = 0.0f;
    for (const auto* strip : strips)
        largest = std::max(largest, strip->getMinimumHeight());
    return getVerticalPadding() + largest;
}

float MixerChannelStripGroup::getIdealHeight() const
{
    auto largest = 0.0f;
    for (const auto* strip : strips)
        largest = std::max(largest, strip->getIdealHeight());
    return getVerticalPadding() + largest;
}

// Takes the smallest maximum, so that no strip is stretched past its own limit: 500 and 450 give
// 450 plus padding. Without the early return, an empty group would report the largest float.
float MixerChannelStripGroup::getMaximumHeight() const
{
    if (strips.isEmpty())
        return getVerticalPadding();
    auto smallest = std::numeric_limits<float>::max();
    for (const auto* strip : strips)
        smallest = std::min(smallest, strip->getMaximumHeight());
    return getVerticalPadding() + smallest;
}

void MixerChannelStripGroup::setPadding(const juce::BorderSize<float>& newPadding)
{
    padding = newPadding;
    resized();
}

// A lone strip is both first and last and gets all four corners. Strips in between are given an
// empty set, which clears rounding left from when they were last.
void MixerChannelStripGroup::updateCornerRounding()
{
    using korvalund::Corners;
    const auto last = strips.size() - 1;
    for (int i = 0; i <= last; ++i)
    {
        std::set<Corners> corners;
        if (i == 0)
            corners.insert({ Corners::topLeft, Corners::bottomLeft });
        if (i == last)
            corners.insert({ Corners::topRight, Corners::bottomRight });
        strips.getUnchecked(i)->setCornersToRound(corners);
    }
}

void MixerChannelStripGroup::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    // Rounds the edges and takes the size from them, so both sides land on whole pixels. For a
    // width of 101 and side paddings of 2.4, the edges are 2 and 99, giving 97; rounding the width
    // of 96.2 would give 96.
    const juce::Rectangle<float> content(std::round(bounds.getX() + padding.getLeft()),
        std::round(bounds.getY() + padding.getTop()),
        std::max(0.0f, std::round(bounds.getRight() - padding.getRight()) - std::round(bounds.getX() + padding.getLeft())),
        std::max(0.0f, std::round(bounds.getBottom() - padding.getBottom()) - std::round(bounds.getY() + padding.getTop())));

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.alignItems = juce::FlexBox::AlignItems::flexStart;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    for (int i = 0; i < strips.size(); ++i)
    {
        const auto isLast = i == strips.size() - 1;
        row.items.add(juce::FlexItem(*strips.getUnchecked(i))
                          .withWidth(stripWidth)
                          .withHeight(content.getHeight())
                          .withMargin(juce::FlexItem::Margin(0.0f, isLast ? 0.0f : stripGap, 0.0f, 0.0f)));
    }
    row.performLayout(content);
}

} // namespace tamberly
