/*
 * Builds the rows of a dialog in which ticking a channel adds it to the mixer and unticking
 * removes it. Each stereo channel gets three lines, one for the pair and one for each side, and a
 * click on a line becomes dispatched actions while its tick waits for the model's report. The
 * number of mixer channels the model still has free decides which lines can be clicked, so
 * enablement is worked out again whenever that number, a tick or the set of rows changes.
 */
#include "ui/mixer/dialogs/MixerChannelRoutingDialog.h"

#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{

// A line's label is as tall as one line of text, and never below the row's line height.
constexpr float routingLineHeight = 32.0f;
constexpr float routingUnlimitedWidth = 10000000.0f;

} // namespace

MixerChannelRoutingRowContent::MixerChannelRoutingRowContent(const MixerChannel& channel)
    : nameLabel(mixerChannel::getName(channel), bodyMediumFontId)
{
    const auto name = mixerChannel::getName(channel);
    setComponentID(mixerChannelsDialog::makeChannelComponentId(ChildComponentIds::subRowPrefix, name));
    background.setCornerRadius(4.0f);
    background.setBorderThickness(0.0f);
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    addRemoveCheckbox.setTitle("Add/remove channel");
    addRemoveCheckbox.setComponentID(ChildComponentIds::addRemoveButton);
    // The tick is the model's to set: a click only asks.
    addRemoveCheckbox.setClickingTogglesState(false);
    // The toggle state is still the old one here, so its opposite is what the user asks for: a
    // click on a ticked box calls back with false. The callback is copied first, so it stays alive
    // even if the call replaces the member or destroys this row.
    addRemoveCheckbox.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (const auto callback = onCheckedChanged)
            callback(! addRemoveCheckbox.getToggleState());
    };
    addAndMakeVisible(background);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(addRemoveCheckbox);
}

MixerChannelRoutingRowContent::~MixerChannelRoutingRowContent()
{
    // Both callbacks are dropped before the members are destroyed, so nothing can call back into a
    // half-destroyed line.
    onCheckedChanged = nullptr;
    addRemoveCheckbox.onClick = nullptr;
}

void MixerChannelRoutingRowContent::setHidden(bool hidden)
{
    // The checkbox means shown, so the flag is inverted: hidden true clears the tick. Sending no
    // notification keeps a model update from being taken for a click.
    addRemoveCheckbox.setToggleState(! hidden, juce::dontSendNotification);
}

bool MixerChannelRoutingRowContent::isChecked() const
{
    return addRemoveCheckbox.getToggleState();
}

float MixerChannelRoutingRowContent::getMinimumWidth() const
{
    return nameLabel.getMinimumWidth();
}

float MixerChannelRoutingRowContent::getMinimumHeight() const
{
    return routingLineHeight;
}

void MixerChannelRoutingRowContent::resized()
{
    background.setBounds(getLocalBounds());
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    // The name takes all the width the checkbox leaves. Measuring at a huge width gives the height
    // of the text on one unwrapped line.
    box.items.add(juce::FlexItem(nameLabel).withFlex(1.0f).withMinHeight(
        std::max(routingLineHeight, nameLabel.getMinimumHeight(routingUnlimitedWidth))));
    box.items.add(juce::FlexItem(addRemoveCheckbox)
                      .withWidth(addRemoveCheckbox.getMinimumWidth())
                      .withHeight(addRemoveCheckbox.getMinimumHeight(routingUnlimitedWidth)));
    box.performLayout(getLocalBounds().toFloat());
}

void MixerChannelRoutingRowContent::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    // The colour is inherited from the parents, so it has to be looked up again whenever the line
    // is attached elsewhere; parentHierarchyChanged does that.
    background.setColour(korvalund::BorderedPanel::backgroundColourId, findColour(dialogBackgroundColourId, true));
}

void MixerChannelRoutingRowContent::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

MixerChannelRoutingDialog::MixerChannelRoutingDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MixerChannelsDialog(Modal::Dialog::mixerChannelRouting, modelToUse, dispatcherToUse)
{
    // Registration waits for this constructor because, while the base is being built, virtual
    // calls cannot reach the overrides in this class.
    listenToModel();
}

std::unique_ptr<MixerChannelRoutingDialog::Row> MixerChannelRoutingDialog::buildItem(const StereoMixerChannel& channel)
{
    auto row = std::make_unique<Row>(std::make_unique<MixerChannelRoutingRowContent>(channel),
        std::make_unique<MixerChannelRoutingRowContent>(channel.left),
        std::make_unique<MixerChannelRoutingRowContent>(channel.right));

    const auto setUpLine = [this](MixerChannelRoutingRowContent& line, const MixerChannel& shown)
    {
        // The tick is set from the model's present state before the callback is attached.
        line.setHidden(mixerChannel::getControls(shown).hidden);
        // The channel is captured by value, since the reference does not outlast this call but the
        // callback does.
        line.onCheckedChanged = [this, shown](bool ticked)
        {
            // Two actions go out for one click, in this order: ticking adds the channel and then
            // dispatches hidden as false, unticking removes it and then dispatches hidden as true.
            if (ticked)
                dispatcher.dispatch<actions::AddChannelToMixer>(shown);
            else
                dispatcher.dispatch<actions::RemoveChannelFromMixer>(shown);
            dispatcher.dispatch<actions::SetMixerChannelHidden>(shown, ! ticked);
        };
    };
    setUpLine(*row->stereoRow, channel);
    setUpLine(*row->leftRow, channel.left);
    setUpLine(*row->rightRow, channel.right);

    setUpSplitting(*row, channel);
    return row;
}

void MixerChannelRoutingDialog::updateRowEnablement()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto remaining = model.getNumMixerChannelsRemaining();
    for (const auto& [id, row] : getRows())
    {
        auto& stereo = *row->stereoRow;
        // A pair needs two free channels to be added, but a ticked one stays enabled so that it
        // can be removed. With 1 remaining, an unticked pair is disabled and a ticked pair is not.
        stereo.setEnabled(remaining >= 2 || stereo.isChecked());
        if (! row->canSplit())
            continue;
        auto& left = *row->leftRow;
        auto& right = *row->rightRow;
        left.setEnabled(remaining >= 1 || left.isChecked());
        right.setEnabled(remaining >= 1 || right.isChecked());
        // When both sides agree the button is always usable. With 0 remaining and only the left
        // side ticked it is disabled; one free channel enables it again.
        row->stereoMonoButton.setEnabled(remaining >= 1 || left.isChecked() == right.isChecked());
    }
}

void MixerChannelRoutingDialog::updateRemainingChannels()
{
    getHeader().setSecondaryText(getChannelsRemainingText(model));
    updateRowEnablement();
}

void MixerChannelRoutingDialog::onTamberlyDeviceConnected()
{
    // The base rebuilds the rows, and new rows have no enablement yet, so the update has to follow
    // it.
    MixerChannelsDialog::onTamberlyDeviceConnected();
    updateRemainingChannels();
}

void MixerChannelRoutingDialog::onNumMixerChannelsRemainingChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateRemainingChannels();
}

void MixerChannelRoutingDialog::onModelMixerChannelHiddenChanged(
    const vov::MixId& mixId, const MonoMixerChannel& channel)
{
    // The base moves the ticks first; updateRowEnablement then reads them through isChecked.
    MixerChannelsDialog::onModelMixerChannelHiddenChanged(mixId, channel);
    updateRowEnablement();
}

} // namespace tamberly
