/*
 * Lays out a notice's icon and the items added after it as one centred flex column.
 */
#include "mixer/MixerNoticeColumn.h"

namespace tamberly
{

MixerNoticeColumn::MixerNoticeColumn(
    korvalund::Icon& icon, float gapBetweenItems, juce::FlexBox::JustifyContent justifyContent)
    : gap(gapBetweenItems)
{
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = justifyContent;
    column.items.add(juce::FlexItem(icon)
                         .withWidth(static_cast<float>(icon.getNaturalWidth()))
                         .withHeight(static_cast<float>(icon.getNaturalHeight())));
}

MixerNoticeColumn& MixerNoticeColumn::add(juce::FlexItem item, bool parted)
{
    // The gap goes beneath the item already last, so none trails the column. The constructor puts
    // the icon in first, so there is a last item even on the first call.
    if (parted)
        column.items.getReference(column.items.size() - 1).margin.bottom = gap;
    column.items.add(std::move(item));
    return *this;
}

void MixerNoticeColumn::performLayout(juce::Rectangle<int> area)
{
    column.performLayout(area);
}

} // namespace tamberly
