/*
 * Shows a title above a row of meter groups, on a bordered background with rounded corners. The
 * panel owns the groups it is given and reports the smallest size that holds them with the title,
 * which its parent uses for layout. The same padding and title height go into that minimum and
 * into resized(), so the two must be changed together.
 */
#include "ui/metering/MeterGroupPanel.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/BackdropImage.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Passed as the available width so that the title's height is measured without wrapping.
constexpr float meterGroupPanelUnwrappedWidth = 10'000'000.0f;
constexpr int meterGroupPanelPadding = 8;
constexpr int meterGroupPanelTitleIndent = 4;

} // namespace

MeterGroupPanel::MeterGroupPanel(const juce::String& titleText)
    : title(korvalund::LabelText(titleText), h6FontId)
{
    // The panel carries the same text as its own accessible title, so the label is hidden from
    // screen readers to keep it from being announced twice.
    title.setAccessible(false);
    setTitle(titleText);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    background.setBorderThickness(1.0f);
    background.setCornerRadius(4.0f);
    // Drawn once, then only where the meters' bars do not cover it.
    background.setCachedComponentImage(new korvalund::BackdropImage(background));
    // It fills its parent: unclipped, it leaves the parent no clip to cut for it at every frame.
    background.setPaintingIsUnclipped(true);
    // Added first, so it lies behind the title and the groups.
    addAndMakeVisible(background);
    addAndMakeVisible(title);
}

MeterGroupPanel::~MeterGroupPanel()
{
    for (auto& group : groups)
        removeChildComponent(group.get());
    groups.clear();
}

void MeterGroupPanel::addGroup(std::unique_ptr<MeterGroup> group)
{
    // The group becomes a child before the move, because the pointer is null afterwards. Nothing
    // is laid out here: the group gets its bounds at the next resized().
    addAndMakeVisible(*group);
    groups.push_back(std::move(group));
}

float MeterGroupPanel::getMinimumWidth() const
{
    auto groupsWidth = 0.0f;
    for (const auto& group : groups)
        groupsWidth += group->getMinimumWidth();
    // Three groups have two gaps. The check also keeps size() - 1, which is unsigned, from
    // wrapping round when there are no groups.
    if (groups.size() > 1)
        groupsWidth += groupGap * static_cast<float>(groups.size() - 1);
    return std::max(groupsWidth, title.getMinimumWidth()) + 2.0f * meterGroupPanelPadding;
}

float MeterGroupPanel::getMinimumHeight() const
{
    auto tallest = 0.0f;
    for (const auto& group : groups)
        tallest = std::max(tallest, group->getMinimumHeight());
    // Three paddings in all: above the title, between title and groups, and below the groups. With
    // a tallest group of 200 and a title of 20 this gives 200 + 20 + 16 + 8 = 244.
    return tallest + title.getMinimumHeight(meterGroupPanelUnwrappedWidth) + 2.0f * meterGroupPanelPadding
        + static_cast<float>(meterGroupPanelPadding);
}

void MeterGroupPanel::parentHierarchyChanged()
{
    // Colours are looked up through the parents, so a new parent can change them.
    lookAndFeelChanged();
}

void MeterGroupPanel::lookAndFeelChanged()
{
    const auto scheme = LookAndFeel::getColourScheme(*this);
    // Opaque for the reason the groups are (MeterGroup::lookAndFeelChanged): the page's colour in
    // the corners.
    behind = findColour(contentBackgroundColourId, true);
    setOpaque(behind.isOpaque());
    background.setColour(korvalund::BorderedPanel::backgroundColourId, scheme.grey15);
    background.setColour(korvalund::BorderedPanel::borderColourId, scheme.grey1.withAlpha(0.03f));
    title.setColour(korvalund::Label::textColourId, scheme.grey2);
    repaint();
}

void MeterGroupPanel::paint(juce::Graphics& g)
{
    g.fillAll(behind);
}

void MeterGroupPanel::resized()
{
    background.setBounds(getLocalBounds());
    auto inner = getLocalBounds().reduced(meterGroupPanelPadding);
    // Rounded up so that a fractional height does not cut the text, then limited to the room there
    // is.
    const auto titleHeight = std::min(
        static_cast<int>(std::ceil(title.getMinimumHeight(meterGroupPanelUnwrappedWidth))), inner.getHeight());
    title.setBounds(inner.getX() + meterGroupPanelTitleIndent, inner.getY(),
        std::max(0, inner.getWidth() - meterGroupPanelTitleIndent), titleHeight);
    inner.removeFromTop(titleHeight);
    inner.removeFromTop(std::min(meterGroupPanelPadding, inner.getHeight()));

    juce::FlexBox row;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        // Spacers go between groups only and do not grow. The groups share spare width equally:
        // minimum widths of 100 and 60 with 40 to spare become 120 and 80.
        if (i > 0)
            row.items.add(juce::FlexItem().withWidth(groupGap));
        auto& group = *groups[i];
        row.items.add(juce::FlexItem(group)
                          .withWidth(group.getMinimumWidth())
                          .withMinHeight(group.getMinimumHeight())
                          .withFlex(1.0f));
    }
    row.performLayout(inner);
}

} // namespace tamberly
