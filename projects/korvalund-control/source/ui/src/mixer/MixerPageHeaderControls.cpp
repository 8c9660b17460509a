/*
 * Shows a button in the page header that opens the mixer's channel dialog. The button stays hidden
 * until a device is present whose mixes have a channel that can be split to mono, which is checked
 * at construction and again on each connection.
 */
#include "ui/mixer/MixerPageHeaderControls.h"

#include "ui/look/Icons.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// One such channel in any group of any mix is enough; with no mixes the answer is false.
bool hasSplittableMixerPair(const juce::Array<Mix>& mixes)
{
    return std::any_of(mixes.begin(), mixes.end(),
        [](const Mix& mix)
        {
            return std::any_of(mix.groups.begin(), mix.groups.end(),
                [](const MixerChannelGroup& group)
                {
                    return std::any_of(
                        group.channels.begin(), group.channels.end(), mixerChannel::supportsSplitToMono);
                });
        });
}

} // namespace

MixerPageHeaderControls::MixerPageHeaderControls(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : channelsButton(localise(strings::channels))
    , dispatcher(dispatcherToUse)
    , model(modelToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    channelsButton.setTitle(localise(strings::mixerChannels));
    channelsButton.setFontId(fontId);
    channelsButton.setPadding(juce::BorderSize<float>(4.0f));
    channelsButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::stereo::small));
    channelsButton.setComponentID(ChildComponentIds::channelsButton);
    addChildComponent(channelsButton);
    // The header area itself lets clicks through to what lies behind it, while the button still
    // receives them.
    setInterceptsMouseClicks(false, true);

    channelsButton.onClick = [this]
    {
        Modal modal;
        // Chosen at the click rather than at construction, so the dialog fits the model as it is
        // then.
        modal.dialog = model.hasRoutableMixerSources() ? Modal::Dialog::mixerChannelRouting
                                                       : Modal::Dialog::mixerChannelVisibility;
        modal.backdrop = Modal::Backdrop::transparent;
        modal.anchor = Modal::Anchor { &channelsButton, { 0.0f, dialogOffset } };
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
    };

    model.addListener(*this, true);
    // Without a device the button stays hidden until onTamberlyDeviceConnected runs.
    if (model.hasDevice())
        updateChannelsButtonVisibility();
}

MixerPageHeaderControls::~MixerPageHeaderControls()
{
    model.removeListener(*this);
    // The callback holds this object, so it is cleared along with the listener.
    channelsButton.onClick = nullptr;
}

void MixerPageHeaderControls::updateChannelsButtonVisibility()
{
    channelsButton.setVisible(hasSplittableMixerPair(model.getMixes()));
    // Setting the visibility does not place the button, so its bounds are worked out here too.
    resized();
}

void MixerPageHeaderControls::resized()
{
    // The button keeps its minimum size, 8 from the right edge and centred from top to bottom.
    const auto width = static_cast<int>(std::ceil(channelsButton.getMinimumWidth()));
    const auto height = static_cast<int>(std::ceil(channelsButton.getMinimumHeight()));
    const auto right = getWidth() - static_cast<int>(rightMargin);
    // In a header 200 by 40, a button needing 60.2 by 24 is rounded up to 61 wide and lands at x =
    // 192 - 61 = 131, y = 8.
    channelsButton.setBounds(right - width, (getHeight() - height) / 2, width, height);
}

void MixerPageHeaderControls::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateChannelsButtonVisibility();
}

} // namespace tamberly
