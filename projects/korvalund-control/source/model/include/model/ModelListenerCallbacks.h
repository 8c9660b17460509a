#pragma once

// The callbacks of tamberly::Model::Listener, in their declared order, written once: each entry
// gives the name, the parameter list and the argument list that forwards those parameters.
// The listener's declarations, the test support's recording listener and the tests' loop over
// every callback are generated from this list. Include only from Model.h.

// clang-format off
#define TAMBERLY_MODEL_LISTENER_CALLBACKS(X) \
    X(onDeviceFirmwareUpdateStatusChanged, (), ()) \
    X(onDeviceFirmwareUpdateProgressChanged, (float progress), (progress)) \
    X(onDeviceFirmwareUpdateTimeRemainingChanged, (const tamberly::Model& model), (model)) \
    X(onDeviceFirmwareUpdateCacheUpdated, (const tamberly::Model& model), (model)) \
    X(onTamberlyDeviceConnected, (), ()) \
    X(onTamberlyDeviceDisconnected, (), ()) \
    X(onModelPhantomPowerChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelDriveChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelHighPassFilterEnabledChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelInsertEnabledChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelVelvaneChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelVelvaneModeChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelChannelLinkChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelPeakwardChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelInputModeChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelImpedanceChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelLineBoostChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelConsoleChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelPadChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelPreampGainChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelPreampGainRangeChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModelAutoGainStateChanged, (const tamberly::Model& model), (model)) \
    X(onModelAutoGainCountInChanged, (const tamberly::Model& model), (model)) \
    X(onModelSplitToMonoChanged, (const tamberly::StereoOutputChannel& output), (output)) \
    X(onModelOutputLevelChanged, (const tamberly::MonoOutputChannel& output), (output)) \
    X(onModelOutputHardwareControlledChanged, (const tamberly::MonoOutputChannel& output), (output)) \
    X(onModelHeadphoneMuteChanged, (const tamberly::StereoOutputChannel& output), (output)) \
    X(onModelMainOutputsLevelChanged, (const utils::Level& level), (level)) \
    X(onModelMainOutputsMuteChanged, (bool muted), (muted)) \
    X(onModelMainOutputsDimChanged, (bool dimmed), (dimmed)) \
    X(onModelMainOutputMonoChanged, (const tamberly::Model& model), (model)) \
    X(onModelRoutingsChanged, (const juce::Array<tamberly::Routing>& routings), (routings)) \
    X(onModelMixerChannelControlsChanged, (const vov::MixId& mixId, const tamberly::MonoMixerChannel& channel, tamberly::Model::MixerControl control), (mixId, channel, control)) \
    X(onModelMixerSplitToMonoChanged, (const vov::MixId& mixId, const tamberly::StereoMixerChannel& channel), (mixId, channel)) \
    X(onModelMixerChannelHiddenChanged, (const vov::MixId& mixId, const tamberly::MonoMixerChannel& channel), (mixId, channel)) \
    X(onModelMixLevelChanged, (const vov::MixId& mixId, const utils::Level& level), (mixId, level)) \
    X(onModelMixMuteChanged, (const vov::MixId& mixId, const tamberly::Mute& mute), (mixId, mute)) \
    X(onModelMixColourChanged, (const vov::MixId& mixId, tamberly::MixColour colour), (mixId, colour)) \
    X(onMixFixedRoutingNameChanged, (const tamberly::Model& model), (model)) \
    X(onModelSampleRateChanged, (), ()) \
    X(onDevicePowerModeChanged, (tamberly::DevicePowerMode powerMode), (powerMode)) \
    X(onChannelSelectionChanged, (const tamberly::InputChannel& channel), (channel)) \
    X(onModalDialogChanged, (const std::optional<tamberly::Modal::Dialog>& previous), (previous)) \
    X(onActivePageChanged, (const tamberly::Page& page), (page)) \
    X(onSelectedPreferencesPageChanged, (const tamberly::Model& model), (model)) \
    X(onActiveMixChanged, (const tamberly::Mix& mix), (mix)) \
    X(onActiveWindowChanged, (std::optional<tamberly::Window> window), (window)) \
    X(onAnalyticsConsentChanged, (korvalund::analytics::Model::Consent consent), (consent)) \
    X(onAnalyticsSessionActiveChanged, (bool active), (active)) \
    X(onWelcomePageStateChanged, (tamberly::WelcomePageState state), (state)) \
    X(onKd1UninstallationStageChanged, (const tamberly::Model& model), (model)) \
    X(onSkippedWarningModalsChanged, (const tamberly::Model& model), (model)) \
    X(onPreReleaseUpdateStreamChanged, (const tamberly::PreReleaseUpdateStream& stream), (stream)) \
    X(onModelDirectMonitorEnabledChanged, (bool enabled), (enabled)) \
    X(onModelDirectMonitorModeChanged, (vov::DirectMonitorMode mode), (mode)) \
    X(onModelVideoCallModeEnabledChanged, (bool enabled), (enabled)) \
    X(onModelStreamingModeChanged, (vov::StreamingMode mode), (mode)) \
    X(onModelClockSourceChanged, (const tamberly::Model& model), (model)) \
    X(onModelClockSynchronisedChanged, (const tamberly::Model& model), (model)) \
    X(onModelExternalClockFollowChanged, (const tamberly::Model& model), (model)) \
    X(onApplicationWindowPositionChanged, (const tamberly::Model& model), (model)) \
    X(onApplicationWindowSizeChanged, (const tamberly::Model& model), (model)) \
    X(onUnsupportedDeviceAdded, (const tamberly::Model& model), (model)) \
    X(onUnsupportedDeviceRemoved, (const tamberly::Model& model), (model)) \
    X(onAvailableDeviceAdded, (const tamberly::Model& model, const tamberly::AvailableDevice& device), (model, device)) \
    X(onAvailableDeviceRemoved, (const tamberly::Model& model, const juce::String& serialNumber), (model, serialNumber)) \
    X(onAvailableMidiDevicesChanged, (const tamberly::Model& model), (model)) \
    X(onSelectedMidiDeviceChanged, (const tamberly::Model& model), (model)) \
    X(onSelectedMidiDeviceAvailabilityChanged, (const tamberly::Model& model), (model)) \
    X(onMidiChannelChanged, (const tamberly::Model& model), (model)) \
    X(onMidiPickupEnabledChanged, (const tamberly::Model& model), (model)) \
    X(onMidiActivityChanged, (const tamberly::Model& model), (model)) \
    X(onActivePresetChanged, (const tamberly::Model& model), (model)) \
    X(onDeviceMatchesActivePresetChanged, (const tamberly::Model& model), (model)) \
    X(onPresetsAdded, (const tamberly::Model& model, const std::vector<tamberly::PresetMetadata>& presets), (model, presets)) \
    X(onPresetRemoved, (const tamberly::Model& model), (model)) \
    X(onPresetUpdated, (const tamberly::Model& model), (model)) \
    X(onFactoryResetStageChanged, (const tamberly::Model& model), (model)) \
    X(onDeviceStateChanged, (const tamberly::Model& model), (model)) \
    X(onInputAvailabilityChanged, (const tamberly::Model& model), (model)) \
    X(onOutputAvailabilityChanged, (const tamberly::Model& model, const vov::DestinationId& outputId), (model, outputId)) \
    X(onRoutingSourceAvailabilityChanged, (const tamberly::Model& model), (model)) \
    X(onMixerChannelAvailabilityChanged, (const tamberly::Model& model, const vov::MixId& mixId, const vov::SourceId& sourceId), (model, mixId, sourceId)) \
    X(onMixerAvailabilityChanged, (const tamberly::Model& model), (model)) \
    X(onNumMixerChannelsRemainingChanged, (const tamberly::Model& model), (model)) \
    X(onTalkbackDestinationsChanged, (const tamberly::Model& model), (model)) \
    X(onTalkbackActiveChanged, (const tamberly::Model& model), (model)) \
    X(onTalkbackSourceLevelChanged, (const tamberly::Model& model), (model)) \
    X(onRemoteClientsChanged, (), ()) \
    X(onRemoteClientToRemoveChanged, (), ()) \
    X(onRemoteConnectionKeyChanged, (), ()) \
    X(onRemoteServerFailureChanged, (), ()) \
    X(onMonitorSwitchingEnabledChanged, (const tamberly::Model& model), (model)) \
    X(onActiveMonitorGroupChanged, (const tamberly::Model& model), (model)) \
    X(onMonitorGroupChannelsChanged, (const tamberly::Model& model), (model)) \
    X(onCustomInputNameChanged, (const tamberly::Model& model, const tamberly::customChannelName::Entry& entry), (model, entry)) \
    X(onDigitalIoModeChanged, (const tamberly::Model& model), (model)) \
    X(onInterfaceModeChanged, (const tamberly::Model& model), (model)) \
    X(onDeviceIsRestartingChanged, (const tamberly::Model& model), (model)) \
    X(onPhantomPowerPersistChanged, (const tamberly::Model& model), (model)) \
    X(onMixerMeteringModeChanged, (const tamberly::Model& model), (model)) \
    X(onPeakAutoResetDurationChanged, (const tamberly::Model& model), (model)) \
    X(onLedBrightnessChanged, (const tamberly::Model& model), (model)) \
    X(onLedSleepChanged, (const tamberly::Model& model), (model)) \
    X(onModelGainLumbrelColourChanged, (const tamberly::Model& model), (model)) \
    X(onDeviceViewSettingsChanged, (const tamberly::Model& model, const tamberly::DeviceViewSettings& settings), (model, settings)) \
    X(onAutoGainTargetLevelChanged, (const tamberly::Model& model), (model)) \
    X(onMixerClipboardChanged, (const tamberly::Model& model), (model))
// clang-format on
