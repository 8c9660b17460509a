/*
 * Builds the rows of a dialog that shows or hides mixer channels with an eye button on each line.
 * A click dispatches the new hidden state, and the model's later report sets the line through
 * setHidden, which also greys the name. The shared dialog base owns the rows, the layout and the
 * model callbacks, while buildItem here supplies the three lines of each stereo channel and
 * connects them to the dispatcher.
 */
#include "ui/mixer/dialogs/MixerChannelVisibilityDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{

constexpr float visibilityLineHeight = 32.0f;
constexpr float visibilityUnlimitedWidth = 10000000.0f;

} // namespace

MixerChannelVisibilityRowContent::MixerChannelVisibilityRowContent(const MixerChannel& channel)
    : nameLabel(mixerChannel::getName(channel), bodyMediumFontId)
    , showHideButton(icons::eye)
{
    setComponentID(
        mixerChannelsDialog::makeChannelComponentId(ChildComponentIds::subRowPrefix, mixerChannel::getName(channel)));
    background.setCornerRadius(4.0f);
    background.setBorderThickness(0.0f);
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    // Selected means hidden: the closed eye is the toggled-on icon and the open eye the normal
    // one.
    showHideButton.setSelectedIcon(std::make_unique<korvalund::Icon>(icons::eyeClosed::small));
    // The button flips itself before onClick runs, so the state read in the handler is already the
    // new one. Clicking an open eye calls back with true.
    showHideButton.setClickingTogglesState(true);
    showHideButton.setShowHoverStateWhileSelected(true);
    showHideButton.setMargin({ 8, 8, 8, 8 });
    showHideButton.setTitle(localise(strings::hideChannel));
    showHideButton.setComponentID(ChildComponentIds::showHideButton);
    showHideButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The call goes through a local copy, which stays valid if handling the change replaces
        // the member or destroys this line.
        if (const auto callback = onHiddenChanged)
            callback(showHideButton.getToggleState());
    };
    addAndMakeVisible(background);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(showHideButton);
}

MixerChannelVisibilityRowContent::~MixerChannelVisibilityRowContent()
{
    // Cleared before the members go, so a late click cannot reach a line that is being destroyed.
    onHiddenChanged = nullptr;
    showHideButton.onClick = nullptr;
}

void MixerChannelVisibilityRowContent::setHidden(bool hidden)
{
    // Set silently, because a notification would run onClick and dispatch the model's own state
    // back to it.
    showHideButton.setToggleState(hidden, juce::dontSendNotification);
    // Only this method changes the name's enablement. After a click the eye therefore changes at
    // once and the name follows when the state is set from the model.
    nameLabel.setEnabled(! hidden);
}

float MixerChannelVisibilityRowContent::getMinimumWidth() const
{
    return nameLabel.getMinimumWidth();
}

float MixerChannelVisibilityRowContent::getMinimumHeight() const
{
    return visibilityLineHeight;
}

void MixerChannelVisibilityRowContent::resized()
{
    background.setBounds(getLocalBounds());
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    // The name stretches over the width left by the button, and the button keeps its own minimum
    // size, centred vertically.
    box.items.add(juce::FlexItem(nameLabel).withFlex(1.0f).withMinHeight(
        std::max(visibilityLineHeight, nameLabel.getMinimumHeight(visibilityUnlimitedWidth))));
    box.items.add(juce::FlexItem(showHideButton)
                      .withWidth(showHideButton.getMinimumWidth())
                      .withHeight(showHideButton.getMinimumHeight()));
    box.performLayout(getLocalBounds().toFloat());
}

void MixerChannelVisibilityRowContent::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    // The background comes from a parent's colour, so a line needs this again each time its
    // parents change.
    background.setColour(korvalund::BorderedPanel::backgroundColourId, findColour(dialogBackgroundColourId, true));
    // A hidden channel shows the closed eye alone, without the selected button's fill.
    showHideButton.setColour(iconButtonSelectedBackgroundColourId, juce::Colours::transparentBlack);
}

void MixerChannelVisibilityRowContent::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

MixerChannelVisibilityDialog::MixerChannelVisibilityDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MixerChannelsDialog(Modal::Dialog::mixerChannelVisibility, modelToUse, dispatcherToUse)
{
    // Done here and not in the base constructor, where buildItem of this class could not yet be
    // reached by a virtual call.
    listenToModel();
}

std::unique_ptr<MixerChannelVisibilityDialog::Row> MixerChannelVisibilityDialog::buildItem(
    const StereoMixerChannel& channel)
{
    auto row = std::make_unique<Row>(std::make_unique<MixerChannelVisibilityRowContent>(channel),
        std::make_unique<MixerChannelVisibilityRowContent>(channel.left),
        std::make_unique<MixerChannelVisibilityRowContent>(channel.right));

    const auto setUpLine = [this](MixerChannelVisibilityRowContent& line, const MixerChannel& shown)
    {
        line.setHidden(mixerChannel::getControls(shown).hidden);
        // The callback keeps its own copy of the channel, because it lives as long as the line and
        // the argument does not.
        line.onHiddenChanged
            = [this, shown](bool hidden) { dispatcher.dispatch<actions::SetMixerChannelHidden>(shown, hidden); };
    };
    setUpLine(*row->stereoRow, channel);
    setUpLine(*row->leftRow, channel.left);
    setUpLine(*row->rightRow, channel.right);

    // Splitting is set up last, once the lines have their state, and applies the stored split of
    // the pair to the row.
    setUpSplitting(*row, channel);
    return row;
}

} // namespace tamberly
