/*
 * Shows a centred notice, made of an icon, a title and a description, in place of mixer channels
 * that are unassigned or hidden. The variant given at construction picks all three, and resized()
 * stacks them in a column. Colours come from the look and feel, which may only be reachable once
 * the notice has a parent, so they are looked up again whenever the hierarchy changes.
 */
#include "ui/mixer/MixerChannelsHiddenWarning.h"

#include "mixer/MixerNoticeColumn.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float mixerHiddenItemGap = 8.0f;
// Wide enough that a label's height is that of one line.
constexpr float mixerHiddenOneLineWidth = 10000000.0f;

const juce::MemoryBlock& mixerHiddenIconFor(MixerChannelsHiddenWarning::Variant variant)
{
    return variant == MixerChannelsHiddenWarning::Variant::noChannelsAssigned ? icons::error::large
                                                                              : icons::eyeClosed::large;
}

juce::String mixerHiddenTitleFor(MixerChannelsHiddenWarning::Variant variant)
{
    return variant == MixerChannelsHiddenWarning::Variant::noChannelsAssigned
        ? localise(strings::noChannelsAssignedTitle)
        : localise(strings::noChannelsVisibleTitle);
}

juce::String mixerHiddenDescriptionFor(MixerChannelsHiddenWarning::Variant variant)
{
    return variant == MixerChannelsHiddenWarning::Variant::noChannelsAssigned
        ? localise(strings::noChannelsAssignedDescription)
        : localise(strings::noChannelsVisibleDescription);
}

} // namespace

MixerChannelsHiddenWarning::MixerChannelsHiddenWarning(Variant variantToShow)
    : variant(variantToShow)
    , icon(mixerHiddenIconFor(variantToShow))
    , title(mixerHiddenTitleFor(variantToShow), h6FontId)
    , description(mixerHiddenDescriptionFor(variantToShow), bodyMediumFontId)
{
    icon.setComponentID(ChildComponentIds::icon);
    title.setComponentID(ChildComponentIds::title);
    description.setComponentID(ChildComponentIds::description);
    for (auto* label : { &title, &description })
        label->setJustificationType(juce::Justification::centred);
    addAndMakeVisible(icon);
    addAndMakeVisible(title);
    addAndMakeVisible(description);
}

// Sizes each label to its text on a single line, whatever the width of the component, so a narrow
// area does not wrap it. With a title 30 high and a description of 20, the blank last item is 30 +
// 8 + 20 = 58 high.
void MixerChannelsHiddenWarning::resized()
{
    const auto titleHeight = title.getMinimumHeight(mixerHiddenOneLineWidth);
    const auto descriptionHeight = description.getMinimumHeight(mixerHiddenOneLineWidth);
    MixerNoticeColumn(icon, mixerHiddenItemGap, juce::FlexBox::JustifyContent::center)
        .add(juce::FlexItem(title).withWidth(title.getMinimumWidth()).withHeight(titleHeight))
        .add(juce::FlexItem(description).withWidth(description.getMinimumWidth()).withHeight(descriptionHeight))
        // Lifts the notice by its own text height, so that it reads as centred above the strips' area.
        .add(juce::FlexItem().withHeight(titleHeight + mixerHiddenItemGap + descriptionHeight), false)
        .performLayout(getLocalBounds());
}

// Without a matching look and feel there is no page colour to fetch, so the current colours stay
// until a later call. The lookup passes true to let parent components supply the colour. The icon
// gets the same colour for its enabled and disabled states.
void MixerChannelsHiddenWarning::lookAndFeelChanged()
{
    if (LookAndFeel::get(*this) == nullptr)
        return;
    const auto colour = findColour(pageTextColourId, true);
    title.setColour(korvalund::Label::textColourId, colour);
    icon.setColour(korvalund::iconColourId, colour);
    icon.setColour(korvalund::disabledIconColourId, colour);
    title.repaint();
    icon.repaint();
}

// JUCE does not report a look and feel change merely because a component gains a parent, so the
// colours are refreshed here.
void MixerChannelsHiddenWarning::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
