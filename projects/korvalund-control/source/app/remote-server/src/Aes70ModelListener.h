/*
 * The listener is one-way, from model to phone: the model calls an override on the message thread,
 * and what it passes on is queued by the server for the network thread, which alone touches the
 * tree. Aes70Server creates the listener at the end of its constructor, when the network already
 * runs, and registers it with the model. It takes it off the model again before destroying it,
 * both when the server goes and when the network thread has failed.
 */
#pragma once

// Keeps the phone's tree in step with the model: each change that the phone shows is read on the
// message thread, converted to the phone's terms and handed to one of the server's updates; a
// change of the shown device rebuilds the tree. Message thread.

#include "model/Model.h"

namespace tamberly
{

class Aes70Server;

class Aes70ModelListener : public Model::Listener
{
public:
    // Both references are kept, so the server and the model must outlive the listener.
    // Construction registers nothing: the server adds the listener to the model afterwards, in a
    // way that reports a device already shown at once.
    Aes70ModelListener(Aes70Server& server, const Model& model);

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onUnsupportedDeviceAdded(const Model& model) override;
    void onUnsupportedDeviceRemoved(const Model& model) override;
    void onModelPhantomPowerChanged(const InputChannel& channel) override;
    void onModelDriveChanged(const InputChannel& channel) override;
    void onModelHighPassFilterEnabledChanged(const InputChannel& channel) override;
    void onModelInsertEnabledChanged(const InputChannel& channel) override;
    void onModelVelvaneChanged(const InputChannel& channel) override;
    void onModelVelvaneModeChanged(const InputChannel& channel) override;
    void onModelChannelLinkChanged(const InputChannel& channel) override;
    void onModelPeakwardChanged(const InputChannel& channel) override;
    void onModelInputModeChanged(const InputChannel& channel) override;
    void onModelImpedanceChanged(const InputChannel& channel) override;
    void onModelConsoleChanged(const InputChannel& channel) override;
    void onModelPadChanged(const InputChannel& channel) override;
    void onModelPreampGainChanged(const InputChannel& channel) override;
    void onModelPreampGainRangeChanged(const InputChannel& channel) override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void onModelSplitToMonoChanged(const StereoOutputChannel& output) override;
    void onModelOutputLevelChanged(const MonoOutputChannel& output) override;
    void onModelHeadphoneMuteChanged(const StereoOutputChannel& output) override;
    void onModelMainOutputsLevelChanged(const utils::Level& level) override;
    void onModelMainOutputsMuteChanged(bool muted) override;
    void onModelMainOutputsDimChanged(bool dimmed) override;
    void onModelMainOutputMonoChanged(const Model& model) override;
    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onModelMixerChannelControlsChanged(
        const vov::MixId& mixId, const MonoMixerChannel& channel, Model::MixerControl control) override;
    // Reported for one mix, although the phone's own action for the split names only a source; see
    // isMixerSourceOfAnyMix for how that action is checked.
    void onModelMixerSplitToMonoChanged(const vov::MixId& mixId, const StereoMixerChannel& channel) override;
    void onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel& channel) override;
    void onModelMixLevelChanged(const vov::MixId& mixId, const utils::Level& level) override;
    void onModelMixMuteChanged(const vov::MixId& mixId, const Mute& mute) override;
    void onModelSampleRateChanged() override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;
    void onModelDirectMonitorEnabledChanged(bool enabled) override;
    void onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode) override;
    void onInputAvailabilityChanged(const Model& model) override;
    // Needs both ids, since a source can have a channel in more than one mix.
    void onMixerChannelAvailabilityChanged(
        const Model& model, const vov::MixId& mixId, const vov::SourceId& sourceId) override;
    void onMixerAvailabilityChanged(const Model& model) override;
    void onRemoteClientsChanged() override;
    void onMonitorSwitchingEnabledChanged(const Model& model) override;
    void onActiveMonitorGroupChanged(const Model& model) override;
    void onMonitorGroupChannelsChanged(const Model& model) override;
    void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;

private:
    void updateAllInputAvailability();
    void updateAllMixerChannelAvailability();
    void updateControlEnablementForInputMode(const InputChannel& channel);
    void updateAutoGainStateOnAllChannels();
    void handleMultiChannelAutoGain(const MultiSelectAutoGain& session);
    void updateInputCustomNamesOf(const vov::SourceId& source);
    void updateMixerChannelCustomNamesOf(const vov::SourceId& source);

    // Tasks given to it must come from the message thread, which its queue asserts. Once the
    // server has shut down it drops them, so a late notification does no harm.
    Aes70Server& server;
    // Kept because some notifications, such as onModelSampleRateChanged and
    // onRemoteClientsChanged, bring no state with them.
    const Model& model;
};

} // namespace tamberly
