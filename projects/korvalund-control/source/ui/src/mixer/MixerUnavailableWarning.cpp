/*
 * Fills the whole area with a notice made of an error icon, a title, a description and one button
 * that dispatches the action for showing the preferences. The constructor wires the button and
 * stacks the children, resized works out the wrapped text heights before it fills a column, and
 * the title colour is looked up again whenever the look or the parent chain changes.
 */
#include "ui/mixer/MixerUnavailableWarning.h"

#include "mixer/MixerNoticeColumn.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float mixerUnavailableItemGap = 16.0f;

} // namespace

MixerUnavailableWarning::MixerUnavailableWarning(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : icon(icons::error::large)
    , title(localise(strings::mixerUnavailableWarningTitle), h6FontId)
    , description(localise(strings::mixerUnavailableWarningDescription), bodyMediumFontId)
    , changeSampleRateButton(localise(strings::changeSampleRate))
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    setComponentID(ChildComponentIds::warningId);
    background.setAccessible(false);
    background.setInterceptsMouseClicks(false, false);
    background.setPaintFunction(
        [this](juce::Graphics& g) { g.fillAll(background.findColour(contentBackgroundColourId, true)); });
    for (auto* label : { &title, &description })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centred);
    }
    changeSampleRateButton.setComponentID(ChildComponentIds::changeSampleRateButton);
    // The button leads to the preferences, not to a web page.
    changeSampleRateButton.onClick = [this] { dispatcher.dispatch<actions::ShowPreferences>(); };

    // Added first so that it lies behind the icon, the texts and the button.
    addAndMakeVisible(background);
    addAndMakeVisible(icon);
    addAndMakeVisible(title);
    addAndMakeVisible(description);
    addAndMakeVisible(changeSampleRateButton);
}

MixerUnavailableWarning::~MixerUnavailableWarning()
{
    // The handler captures this, so it is dropped before the members it uses go away.
    changeSampleRateButton.onClick = nullptr;
}

void MixerUnavailableWarning::resized()
{
    background.setBounds(getLocalBounds());
    const auto content = getLocalBounds().withTrimmedLeft(64).withTrimmedRight(64).withTrimmedTop(128).withTrimmedBottom(
        64);
    // Trimming can leave a negative size: a component 100 wide gives 100 - 64 - 64 = -28, which is
    // clamped to 0 here and again for the layout rectangle.
    const auto width = static_cast<float>(std::max(0, content.getWidth()));
    // A wrapped label's height depends on its width, so the width has to be known first.
    const auto labelHeight
        = [width](const korvalund::Label& label) { return std::ceil(label.getMinimumHeight(width)); };

    MixerNoticeColumn column(icon, mixerUnavailableItemGap, juce::FlexBox::JustifyContent::flexStart);
    for (auto* label : { &title, &description })
        column.add(juce::FlexItem(*label)
                       .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                       .withMinHeight(labelHeight(*label))
                       .withHeight(labelHeight(*label)));
    column.add(juce::FlexItem(changeSampleRateButton)
                   .withWidth(changeSampleRateButton.getMinimumWidth())
                   .withMinHeight(changeSampleRateButton.getMinimumHeight())
                   .withHeight(changeSampleRateButton.getMinimumHeight()));
    column.performLayout(juce::Rectangle<int>(
        content.getX(), content.getY(), std::max(0, content.getWidth()), std::max(0, content.getHeight())));
}

void MixerUnavailableWarning::lookAndFeelChanged()
{
    // Until a look and feel is found for this component, the title keeps the colour it has.
    if (LookAndFeel::get(*this) == nullptr)
        return;
    title.setColour(korvalund::Label::textColourId, findColour(pageTextColourId, true));
    title.repaint();
}

void MixerUnavailableWarning::parentHierarchyChanged()
{
    // findColour also searches the parents, so a new parent can change the result.
    lookAndFeelChanged();
}

} // namespace tamberly
