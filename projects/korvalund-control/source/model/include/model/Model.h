#pragma once

// The application's one observable state: a tree of fixed shape with typed getters and setters,
// and a list of listeners told of every change at once. A Model is a handle: every copy shares
// the tree, the analytics model and the listener list. Message thread only.

#include "model/AutoGain.h"
#include "model/AvailableDevice.h"
#include "model/CustomChannelName.h"
#include "model/DevicePowerMode.h"
#include "model/DeviceSettingValues.h"
#include "model/DeviceState.h"
#include "model/DeviceViewSettings.h"
#include "model/FactoryResetProcess.h"
#include "model/FirmwareUpdate.h"
#include "model/FirmwareUpdateStatus.h"
#include "model/GenericChannel.h"
#include "model/InputChannel.h"
#include "model/MidiDevice.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/Modal.h"
#include "model/MonitorSwitching.h"
#include "model/OutputChannel.h"
#include "model/Page.h"
#include "model/PreReleaseUpdateStream.h"
#include "model/PresetMetadata.h"
#include "model/ProductName.h"
#include "model/RemoteClient.h"
#include "model/Routing.h"
#include "model/Talkback.h"
#include "model/UnsupportedDevice.h"
#include "model/ViewStates.h"
#include "model/WindowPosition.h"

#include "korvalund/analytics/AnalyticsModel.h"

#include "vov/Clock.h"
#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/MixerControls.h"
#include "vov/MonitorGroup.h"
#include "vov/PanPosition.h"
#include "vov/ValueWrappers.h"

#include "utils/Hertz.h"
#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <variant>
#include <vector>

#include "model/ModelListenerCallbacks.h"

namespace tamberly
{

class Model
{
public:
    // Which control of a mixer channel changed.
    enum class MixerControl
    {
        level,
        pan,
        mute,
        solo,
        effectiveMute,
    };

    // Who made the last change of the sample rate: the application's own request, or anyone else.
    enum class SampleRateChangeSource
    {
        app,
        external,
    };

    // Why part of the routing sources cannot be used at the current sample rate and digital I/O
    // mode.
    enum class RoutingSourcesUnavailableReason
    {
        adatInputs9To16 = 0,
        spdifInputs = 1,
        adatInputs5To16 = 2,
        spdifAndAdatInputs9To16 = 3,
        allAdatChannels = 4,
        adatInputs5To8 = 5,
        sampleRateAbove96k = 6,
    };

    // A request for the user's feedback that is due.
    struct FirstTimeFeedback
    {
    };
    struct SubsequentFeedback
    {
    };
    using FeedbackRequest = std::variant<FirstTimeFeedback, SubsequentFeedback>;

    // Whether the shown device is a real one or simulated by the virtual device engine.
    enum class DeviceKind
    {
        physical,
        simulated,
    };

    // Every callback has an empty body, so a listener overrides only what it follows. A
    // listener removes itself from the model before it is destroyed.
    class Listener
    {
    public:
        virtual ~Listener() = default;

#define TAMBERLY_DECLARE_MODEL_CALLBACK(name, parameters, arguments)                                                   \
    virtual void name parameters                                                                                       \
    {                                                                                                                  \
        juce::ignoreUnused arguments;                                                                                  \
    }
        TAMBERLY_MODEL_LISTENER_CALLBACKS(TAMBERLY_DECLARE_MODEL_CALLBACK)
#undef TAMBERLY_DECLARE_MODEL_CALLBACK
    };

    // A new tree with its fixed top nodes. The settings tree is only searched for an
    // "AutoUpdateStream" to copy.
    explicit Model(const juce::ValueTree& settings = {});
    Model(const Model&) = default;
    Model& operator=(const Model&) = default;
    virtual ~Model();

    // The same tree, not the same content: copies are equal, separate models never are.
    bool operator==(const Model& other) const;

    // The whole tree as XML, replacing the file; the remote connection key and pairing tokens
    // are left out. Nothing is reported when the file cannot be written.
    void writeToFile(const juce::File& file) const;

    // A listener already in the list is not added again. With the flag, a listener added while
    // a device is shown hears onTamberlyDeviceConnected at once, and alone.
    void addListener(Listener& listener, bool notifyIfDeviceConnected = false) const;
    void removeListener(Listener& listener) const;

    // Replaces the shown device: listeners hear a disconnection, if a device was shown, then a
    // connection. The new node is built before the old one goes, so a failure keeps the old
    // device. The kind, when known, decides whether the device is simulated.
    void setDevice(const DeviceState& state, std::optional<DeviceKind> kind = std::nullopt);
    // Listeners hear a disconnection even when no device was shown.
    void clearDevice();
    bool hasDevice() const;
    juce::ValueTree getDeviceSubtree() const;
    // The shown device's state read back from its node; empty without a device.
    std::optional<DeviceState> getDeviceState() const;

    std::optional<vov::ProductId> getProductId() const;
    std::optional<ProductName> getProductName() const;
    std::optional<juce::String> getDeviceSerialNumber() const;
    std::optional<juce::String> getDriverVersion() const;
    std::optional<juce::String> getDeviceFirmwareVersion() const;
    std::optional<bool> getDeviceFirmwareIsEncrypted() const;
    std::optional<bool> getDeviceIsInMsdMode() const;
    bool hasMetering() const;
    // One of the larger interfaces.
    bool hasBigSkuDevice() const;
    bool hasVirtualDeviceConnected() const;

    korvalund::analytics::Model& getAnalyticsModel() const;

    // The root node, for the sections of the model and for the settings and presets code.
    juce::ValueTree getRoot() const;

    // Inputs. An input is found by its source in pre-order below "Inputs": a stereo input by its
    // left half's source, the nested right half by its own. Setters of one input do nothing
    // for a source that no input has.
    juce::ValueTree getInputsSubtree() const;
    std::optional<InputChannel> getInputChannel(const vov::SourceId& id) const;
    std::optional<InputChannel> getInputChannel(const juce::String& name) const;
    juce::Array<InputChannel> getInputChannels() const;
    juce::Array<InputChannel> getAvailableInputChannels() const;
    juce::Array<InputChannel> getAdatInputs() const;
    juce::Array<InputChannel> getAvailableAdatInputs() const;
    juce::Array<InputChannel> getSpdifInputs() const;
    juce::Array<InputChannel> getAvailableSpdifInputs() const;
    juce::Array<InputChannel> getLinkableInputs() const;
    juce::Array<InputGroup> getInputGroups() const;
    static juce::Array<InputGroup> getInputGroups(const juce::ValueTree& device);
    std::optional<InputGroup> getInputGroup(const InputChannel& channel) const;
    // Neighbouring top-level inputs two by two over all groups; an odd last input has no pair.
    std::vector<StereoInputPair> getStereoInputPairs(
        const std::function<bool(const InputChannel&, const InputChannel&)>& accept) const;
    std::optional<StereoInputPair> getStereoInputPair(const vov::SourceId& id) const;

    std::optional<bool> getPhantomPower(const vov::SourceId& id) const;
    std::optional<vov::Drive> getDrive(const vov::SourceId& id) const;
    std::optional<bool> getHighPassFilterEnabled(const vov::SourceId& id) const;
    std::optional<bool> getInsertEnabled(const vov::SourceId& id) const;
    std::optional<bool> getVelvane(const vov::SourceId& id) const;
    std::optional<vov::VelvaneMode> getVelvaneMode(const vov::SourceId& id) const;
    std::optional<bool> getPeakward(const vov::SourceId& id) const;
    std::optional<InputChannel::Mode> getInputMode(const vov::SourceId& id) const;
    std::vector<vov::ValueWithAvailability<InputChannel::Mode>> getAvailableInputModes(const vov::SourceId& id) const;
    std::optional<vov::ValueWithOptions<vov::ImpedanceMode>> getImpedance(const vov::SourceId& id) const;
    std::optional<vov::ValueWithOptions<utils::Level>> getLineBoost(const vov::SourceId& id) const;
    std::optional<vov::Console> getConsole(const vov::SourceId& id) const;
    std::optional<bool> getPad(const vov::SourceId& id) const;
    std::optional<utils::Level> getPreampGain(const vov::SourceId& id) const;
    std::optional<vov::GainRange> getPreampGainRange(const vov::SourceId& id) const;
    std::optional<bool> isLinked(const vov::SourceId& id) const;

    // Reported only when the input has the control and the value changes.
    void setPhantomPower(const vov::SourceId& id, bool enabled);
    void setDrive(const vov::SourceId& id, const vov::Drive& drive);
    void setHighPassFilterEnabled(const vov::SourceId& id, bool enabled);
    void setInsertEnabled(const vov::SourceId& id, bool enabled);
    // Reported unless the input has the control with this value already.
    void setVelvane(const vov::SourceId& id, bool enabled);
    void setVelvaneMode(const vov::SourceId& id, vov::VelvaneMode mode);
    void setInputMode(const vov::SourceId& id, const InputChannel::Mode& mode);
    // The options child is replaced whole; the line boost is stored in whole decibels.
    void setImpedance(const vov::SourceId& id, const vov::ValueWithOptions<vov::ImpedanceMode>& impedance);
    void setLineBoost(const vov::SourceId& id, const vov::ValueWithOptions<utils::Level>& lineBoost);
    // Reported on every call that finds the input.
    void setPeakward(const vov::SourceId& id, bool enabled);
    void setPad(const vov::SourceId& id, bool enabled);
    void setPreampGain(const vov::SourceId& id, const utils::Level& gain);
    void setPreampGainRange(const vov::SourceId& id, const vov::GainRange& range);
    void setConsole(const vov::SourceId& id, const vov::Console& console);
    void setLinked(const vov::SourceId& id, bool linked);

    bool isInputAvailable(const vov::SourceId& id) const;
    void setInputAvailable(const vov::SourceId& id, bool available);
    std::optional<InputChannel> getSelectedInputChannel() const;
    static std::optional<InputChannel> getSelectedInputChannel(const juce::ValueTree& device);
    bool isInputChannelSelected(const vov::SourceId& id) const;
    // A source that no input has is stored all the same, and then selects nothing.
    void setSelectedInputChannel(const vov::SourceId& id);

    // Outputs. The nodes of a destination are taken in pre-order below "Outputs", a pair
    // before its own halves.
    juce::ValueTree getOutputsSubtree() const;
    juce::Array<OutputChannel> getOutputChannels() const;
    // Unavailable pairs left out; a mono output is available while it exists.
    juce::Array<OutputChannel> getAvailableOutputChannels() const;
    juce::Array<OutputChannel> getLineOutputs() const;
    juce::Array<OutputChannel> getAdatOutputs() const;
    juce::Array<OutputChannel> getAvailableAdatOutputs() const;
    juce::Array<OutputChannel> getLoopbackOutputs() const;
    std::optional<MonoOutputChannel> getMonoOutputChannel(const vov::DestinationId& id) const;
    std::optional<StereoOutputChannel> getStereoOutputChannel(const vov::DestinationId& id) const;
    // The pair of the destination unless it is split to mono; then, or without a pair, the mono
    // output that carries it.
    std::optional<OutputChannel> getOutputChannel(const vov::DestinationId& id) const;
    std::optional<OutputChannel> getOutputChannel(const juce::String& name) const;
    std::optional<bool> isSplitToMono(const vov::DestinationId& id) const;
    bool supportsSplittingToMono(const vov::DestinationId& id) const;
    std::optional<utils::Level> getOutputLevel(const vov::DestinationId& id) const;
    std::optional<bool> getOutputHardwareControlled(const vov::DestinationId& id) const;
    std::optional<bool> getHeadphoneMute(const vov::DestinationId& id) const;
    bool isOutputAvailable(const vov::DestinationId& id) const;
    juce::Array<OutputGroup> getOutputGroups() const;
    static juce::Array<OutputGroup> getOutputGroups(const juce::ValueTree& device);
    std::optional<OutputGroup> getOutputGroup(const OutputChannel& output) const;

    void setSplitToMono(const vov::DestinationId& id, bool split);
    // Writes the half that carries the destination only.
    void setOutputLevel(const vov::DestinationId& id, const utils::Level& level);
    void setOutputHardwareControlled(const vov::DestinationId& id, bool hardwareControlled);
    // Only a headphone pair has a mute.
    void setHeadphoneMute(const vov::DestinationId& id, bool muted);
    // Only a pair has an availability of its own.
    void setOutputAvailable(const vov::DestinationId& id, bool available);

    std::optional<utils::Level> getMainOutputsLevel() const;
    std::optional<bool> getMainOutputsMuted() const;
    std::optional<bool> getMainOutputsDimmed() const;
    std::optional<vov::ValueWithAvailability<vov::Enabled>> getMainOutputMono() const;
    // Reported on every call, also when nothing is stored.
    void setMainOutputsLevel(const utils::Level& level);
    void setMainOutputsMuted(bool muted);
    void setMainOutputsDimmed(bool dimmed);
    void setMainOutputMono(const vov::ValueWithAvailability<vov::Enabled>& mono);

    // Monitor switching: fixed groups or groups the user edits, never both.
    using MonitorSwitching = std::variant<StaticMonitorSwitching, DynamicMonitorSwitching>;
    static std::optional<StaticMonitorSwitching> getStaticMonitorSwitching(const juce::ValueTree& device);
    static std::optional<DynamicMonitorSwitching> getDynamicMonitorSwitching(const juce::ValueTree& device);
    static std::optional<MonitorSwitching> getMonitorSwitching(const juce::ValueTree& device);
    std::optional<StaticMonitorSwitching> getStaticMonitorSwitching() const;
    std::optional<DynamicMonitorSwitching> getDynamicMonitorSwitching() const;
    std::optional<MonitorSwitching> getMonitorSwitching() const;
    juce::ValueTree getStaticMonitorSwitchingSubtree() const;
    juce::ValueTree getDynamicMonitorSwitchingSubtree() const;
    void setActiveMonitorGroup(vov::MonitorGroup group);
    // Only fixed groups have a switch; edited groups are on while an alternate has outputs.
    void setMonitorSwitchingEnabled(bool enabled);
    // Replaces the outputs of an existing edited group; a group is never created here.
    void setMonitorGroupChannels(vov::MonitorGroup group, const std::vector<vov::MonitorGroupEntry>& entries);

    // Mixer. A channel is found in its mix by the first node in pre-order with the source; a
    // pair through either half.
    juce::ValueTree getMixerSubtree() const;
    juce::ValueTree getMixSubtree(const vov::MixId& id) const;
    juce::ValueTree getActiveMixSubtree() const;
    juce::Array<Mix> getMixes() const;
    static juce::Array<Mix> getMixes(const juce::ValueTree& device);
    std::optional<Mix> getMix(const vov::MixId& id) const;
    std::optional<Mix> getMix(const juce::String& name) const;
    std::optional<MixColour> getMixColour(const vov::MixId& id) const;
    // The mix whose identifier the view stores, while the device has it.
    std::optional<Mix> getActiveMix() const;
    std::optional<Mix> getMixFromClipboard() const;
    std::optional<MixerChannel> getMixerChannel(const vov::MixId& mixId, const vov::SourceId& sourceId) const;
    std::optional<MixerChannel> getMixerChannel(const vov::MixId& mixId, const juce::String& name) const;
    std::optional<StereoMixerChannel> getStereoMixerChannel(
        const vov::MixId& mixId, const vov::SourceId& sourceId) const;
    std::optional<MonoMixerChannel> getMonoMixerChannel(const vov::MixId& mixId, const vov::SourceId& sourceId) const;
    juce::Array<MixerChannel> getMixerChannels(const vov::MixId& mixId) const;
    juce::Array<MixerChannel> getAdatMixerChannels(const vov::MixId& mixId) const;
    bool isMixerChannelAvailable(const vov::MixId& mixId, const vov::SourceId& sourceId) const;
    bool isMixerAvailable() const;
    bool hasRoutableMixerSources() const;
    static bool hasRoutableMixerSources(const juce::ValueTree& device);
    int getNumMixerChannelsRemaining() const;
    MeteringMode getMixerMeteringMode() const;
    std::optional<juce::Array<Routing>> getRoutingsForMix(const Mix& mix) const;
    juce::Array<OutputChannel> getOutputsForMix(const Mix& mix) const;
    std::optional<Mix> getMixRoutedToOutput(const OutputChannel& output) const;
    std::optional<MonoRoutingSource> getMonoRoutingSource(const vov::MixId& id) const;
    std::optional<StereoRoutingSource> getStereoRoutingSource(const vov::MixId& id) const;

    void setMixerLevelForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const utils::Level& level);
    void setMixerPanForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const vov::PanPosition& pan);
    void setMixerMuteForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Mute& mute);
    void setMixerSoloForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Solo& solo);
    void setMixerEffectiveMuteForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, const Mute& mute);
    void setMixerSplitToMonoForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, bool split);
    void setMixerChannelHiddenForSource(const vov::MixId& mixId, const vov::SourceId& sourceId, bool hidden);
    void setMixerChannelAvailable(const vov::MixId& mixId, const vov::SourceId& sourceId, bool available);
    void setMixLevel(const vov::MixId& mixId, const utils::Level& level);
    void setMixMute(const vov::MixId& mixId, const Mute& mute);
    void setMixFixedRoutingName(const vov::MixId& mixId, const juce::String& name);
    void setMixColour(const vov::MixId& mixId, MixColour colour);
    void setMixerAvailable(bool available);
    void setNumMixerChannelsRemaining(int remaining);
    // An identifier the device lacks is stored all the same, and then no mix is active.
    void setActiveMix(const vov::MixId& id);
    void setMixerMeteringMode(MeteringMode mode);
    // The clipboard holds one mix and goes with the device.
    void saveMixToClipboard(const Mix& mix);
    void clearMixerClipboard();

    // Routing.
    juce::ValueTree getRoutingsSubtree() const;
    juce::ValueTree getRoutingSourcesSubtree() const;
    bool deviceSupportsRouting() const;
    static std::optional<juce::Array<Routing>> getRoutings(const juce::ValueTree& device);
    std::optional<juce::Array<Routing>> getRoutings() const;
    // Replaces the stored routings, sorted, even with equal ones; routings with an unset end
    // are left out.
    void setRoutings(const juce::Array<Routing>& routings);
    void clearRoutings();
    std::optional<juce::Array<Routing>> getRoutingsForInputChannel(const InputChannel& input) const;
    juce::Array<Routing> getRoutingsForOutputChannel(const OutputChannel& output) const;
    juce::Array<Routing> getUserConfigurableRoutings() const;
    // The user-configurable routings whose source is not an available pair.
    juce::Array<Routing> getInvalidUserConfigurableRoutings() const;
    std::optional<RoutingSource> getSourceRoutedToOutputChannel(const OutputChannel& output) const;
    static juce::Array<RoutingSourceGroup> getRoutingSourceGroups(const juce::ValueTree& device);
    juce::Array<RoutingSourceGroup> getRoutingSourceGroups() const;
    static juce::Array<RoutingSource> getRoutingSources(const juce::ValueTree& device);
    juce::Array<RoutingSource> getRoutingSources() const;
    juce::Array<RoutingSource> getAvailableRoutingSources() const;
    juce::Array<RoutingSource> getAdatRoutingSources() const;
    juce::Array<RoutingSource> getAvailableAdatRoutingSources() const;
    juce::Array<RoutingSource> getSpdifRoutingSources() const;
    juce::Array<RoutingSource> getAvailableSpdifRoutingSources() const;
    // Only pairs are searched; a source listed alone gives nothing.
    static std::optional<StereoRoutingSource> getStereoRoutingSource(
        const vov::SourceId& id, const juce::Array<RoutingSource>& sources);
    std::optional<StereoRoutingSource> getStereoRoutingSource(const vov::SourceId& id) const;
    static std::optional<MonoRoutingSource> getMonoRoutingSource(
        const vov::SourceId& id, const juce::Array<RoutingSource>& sources);
    std::optional<MonoRoutingSource> getMonoRoutingSource(const vov::SourceId& id) const;
    bool isRoutingSourceAvailable(const vov::SourceId& id) const;
    // Availability belongs to pairs: either half's source changes its pair.
    void setRoutingSourceAvailable(const vov::SourceId& id, bool available);
    std::optional<RoutingSourcesUnavailableReason> getRoutingSourcesUnavailableReason() const;
    static juce::String routingSourcesUnavailableReasonToString(RoutingSourcesUnavailableReason reason);

    // Custom names. No entry is ever added or removed here; a source without one is ignored.
    juce::ValueTree getCustomChannelNamesSubtree() const;
    static std::vector<customChannelName::Entry> getCustomInputNameEntries(const juce::ValueTree& device);
    std::vector<customChannelName::Entry> getCustomInputNameEntries() const;
    // Either half's source finds its pair.
    std::optional<customChannelName::Entry> findCustomNameEntry(const vov::SourceId& id) const;
    // A half's name replaces its pair's name.
    void setMonoCustomName(const vov::SourceId& id, const juce::String& name);
    // A pair's name replaces its halves' names.
    void setStereoCustomName(const vov::SourceId& id, const juce::String& name);
    void setCustomNames(const std::vector<customChannelName::Entry>& entries);
    void clearCustomNames();
    // A mix is renamed through the pair of sources it feeds the router with: the pair's own name,
    // when it has a non-empty one, is the mix's.
    std::optional<juce::String> getCustomMixName(const Mix& mix) const;
    // What the interface calls the mix: the user's name for it, else the device's.
    juce::String getMixDisplayName(const Mix& mix) const;

    // Talkback, for a device that has it.
    juce::ValueTree getTalkbackSubtree() const;
    static std::optional<bool> getTalkbackActive(const juce::ValueTree& device);
    std::optional<bool> getTalkbackActive() const;
    void setTalkbackActive(bool active);
    // Routed to some mix while the mixer works.
    bool getTalkbackAvailable() const;
    static std::vector<Talkback::Destination> getTalkbackDestinations(const juce::ValueTree& device);
    std::vector<Talkback::Destination> getTalkbackDestinations() const;
    void setTalkbackDestinations(const std::vector<Talkback::Destination>& destinations);
    static std::optional<vov::ValueWithRange<utils::Level>> getTalkbackSourceLevel(const juce::ValueTree& device);
    std::optional<vov::ValueWithRange<utils::Level>> getTalkbackSourceLevel() const;
    void setTalkbackSourceLevel(const utils::Level& level);

    // Settings of the device as a whole. A device without a feature has no property for it, so
    // its getter is empty.
    std::optional<utils::Hertz> getSampleRate() const;
    SampleRateChangeSource getSampleRateChangeSource() const;
    std::optional<vov::Clock::Id> getClockSource() const;
    static std::optional<vov::Clock::Id> getClockSource(const juce::ValueTree& device);
    vov::Clocks getAvailableClocks() const;
    static vov::Clocks getAvailableClocks(const juce::ValueTree& device);
    std::optional<ClockSyncState> getClockSyncState() const;
    static std::optional<ClockSyncState> getClockSyncState(const juce::ValueTree& device);
    std::optional<vov::ValueWithAvailability<vov::Enabled>> getExternalClockFollow() const;
    static std::optional<vov::ValueWithAvailability<vov::Enabled>> getExternalClockFollow(
        const juce::ValueTree& device);
    std::optional<vov::DigitalIoMode> getDigitalIoMode() const;
    static std::optional<vov::DigitalIoMode> getDigitalIoMode(const juce::ValueTree& device);
    std::vector<vov::DigitalIoMode> getAvailableDigitalIoModes() const;
    static std::vector<vov::DigitalIoMode> getAvailableDigitalIoModes(const juce::ValueTree& device);
    std::optional<vov::ValueWithOptions<vov::InterfaceModeType>> getInterfaceMode() const;
    static std::optional<vov::ValueWithOptions<vov::InterfaceModeType>> getInterfaceMode(const juce::ValueTree& device);
    DevicePowerMode getPowerMode() const;
    std::optional<bool> getDirectMonitorEnabled() const;
    std::optional<vov::DirectMonitorMode> getDirectMonitorMode() const;
    std::optional<bool> getVideoCallModeEnabled() const;
    std::optional<vov::StreamingMode> getStreamingMode() const;
    std::optional<bool> getPhantomPowerPersist() const;
    std::optional<vov::LedBrightness> getLedBrightness() const;
    static std::optional<vov::LedBrightness> getLedBrightness(const juce::ValueTree& device);
    std::optional<vov::Enabled> getLedSleep() const;
    static std::optional<vov::Enabled> getLedSleep(const juce::ValueTree& device);
    std::optional<GainLumbrelColour> getGainLumbrelColour(GainLumbrelState state) const;
    static std::optional<GainLumbrelColour> getGainLumbrelColour(const juce::ValueTree& device, GainLumbrelState state);
    bool getDeviceIsRestarting() const;
    bool getDeviceNeedsAppUpdate() const;

    void setSampleRate(const utils::Hertz& rate);
    // A mark that the model only keeps: its users set it and set it back.
    void setSampleRateChangeSource(SampleRateChangeSource source);
    void setClockSource(const vov::Clock::Id& id);
    void setClockSyncState(ClockSyncState state);
    void setExternalClockFollow(const vov::ValueWithAvailability<vov::Enabled>& follow);
    void setDigitalIoMode(vov::DigitalIoMode mode);
    void setInterfaceMode(vov::InterfaceModeType mode);
    void setPowerMode(DevicePowerMode mode);
    void setDirectMonitorEnabled(bool enabled);
    void setDirectMonitorMode(vov::DirectMonitorMode mode);
    void setVideoCallModeEnabled(bool enabled);
    void setStreamingMode(vov::StreamingMode mode);
    void setPhantomPowerPersist(bool persist);
    void setLedBrightness(vov::LedBrightness brightness);
    void setLedSleep(vov::Enabled sleep);
    void setGainLumbrelColour(GainLumbrelState state, GainLumbrelColour colour);
    void setDeviceIsRestarting(bool restarting);
    void setDeviceNeedsAppUpdate(bool needsUpdate);

    // Auto gain. At most one session exists; it lives under the device and ends with it.
    juce::ValueTree getAutoGainSubtree() const;
    std::optional<AutoGainSession> getAutoGainState() const;
    std::optional<AutoGainState> getAutoGainState(const vov::SourceId& channel) const;
    bool isAutoGainInProgressOnAnyChannel() const;
    bool isAutoGainCountingInOnAnyChannel() const;
    // Refused, keeping any session, when a channel cannot take part; reported either way.
    std::optional<AutoGainSession> startSingleTriggerAutoGainSession(
        const std::unordered_set<vov::SourceId>& channels, AutoGainState initialState);
    // Only on a device with multi-channel auto gain.
    std::optional<AutoGainSession> startMultiSelectAutoGainSession();
    // The session after the event; a single-trigger session ends with its last channel.
    std::optional<AutoGainSession> applyAutoGainEvent(const vov::SourceId& channel, AutoGainEvent event);
    void clearAutoGainSession();
    bool deviceSupportsMultiChannelAutoGain() const;
    // An input set to line while it offers mic takes no part.
    std::vector<InputChannel> getChannelsWhichSupportAutoGain() const;
    std::optional<AutoGainCountIn> getAutoGainCountIn() const;
    void setAutoGainCountIn(AutoGainCountIn countIn);
    std::optional<utils::Level> getAutoGainTargetLevel() const;
    static std::optional<utils::Level> getAutoGainTargetLevel(const juce::ValueTree& device);
    void setAutoGainTargetLevel(const utils::Level& level);

    // The factory reset process, kept beside the device so that it outlives a restart.
    std::optional<FactoryResetProcess> getFactoryResetState() const;
    // A running process is kept as it is.
    void startFactoryResetProcess(const FactoryResetProcess& process);
    void updateFactoryResetStage(FactoryResetProcess::Stage stage);
    void clearFactoryResetProcess();

    // A device firmware update and the copies of devices' settings kept across it.
    juce::ValueTree getDeviceFirmwareUpdateTree() const;
    void setFirmwareUpdate(const FirmwareUpdate& record);
    // Status, progress and time remaining need a record first.
    void setFirmwareUpdateStatus(const firmwareUpdate::Status& status);
    void setFirmwareUpdateProgress(float progress);
    void setFirmwareUpdateTimeRemaining(const juce::RelativeTime& timeRemaining);
    // Keeps the device caches.
    void clearFirmwareUpdate();
    // A copy of the shown device; reported always.
    void storeFirmwareUpdateDeviceCache();
    // One cache per serial number: a device's newer copy replaces its older one in place.
    void storeFirmwareUpdateDeviceCache(juce::ValueTree device);
    // The first cache.
    void clearFirmwareUpdateDeviceCache();
    void clearFirmwareUpdateDeviceCache(const juce::String& serialNumber);
    void setDeviceNeedsFirmwareUpdate(bool needsUpdate);
    std::optional<firmwareUpdate::Status> getFirmwareUpdateStatus() const;
    bool isFirmwareUpdateAvailable() const;
    bool isFirmwareUpdateInProgress() const;
    std::optional<float> getFirmwareUpdateProgress() const;
    std::optional<juce::RelativeTime> getFirmwareUpdateTimeRemaining() const;
    std::optional<juce::String> getFirmwareUpdateDeviceSerialNumber() const;
    std::optional<ProductName> getFirmwareUpdateDeviceProductName() const;
    std::optional<juce::String> getFirmwareUpdateTargetVersion() const;
    std::optional<bool> getFirmwareUpdateShouldTurnOffMsdMode() const;
    std::optional<FirmwareUpdate::Handler> getFirmwareUpdateHandler() const;
    // The first cache.
    juce::ValueTree getFirmwareUpdateDeviceCache() const;
    juce::ValueTree getFirmwareUpdateDeviceCache(const juce::String& serialNumber) const;
    bool hasFirmwareUpdateDeviceCache(const juce::String& serialNumber) const;
    bool getDeviceNeedsFirmwareUpdate() const;

    // Phones paired for remote control. The connection key and the pairing token are secrets:
    // the dump leaves them out; a credential store keeps the key across runs, or the settings
    // file where no store does.
    juce::ValueTree getMobileSubTree() const;
    juce::ValueTree getPendingRemoteClientSubtree() const;
    juce::ValueTree getRemoteClientsSubtree() const;
    std::vector<RemoteClient> getRemoteClients() const;
    std::vector<std::string> getRemoteClientKeys() const;
    std::optional<RemoteClient> findRemoteClient(const juce::String& publicKey) const;
    // A phone paired again moves to the end with its new name and no connections.
    void addRemoteClient(const juce::String& publicKey, const juce::String& name);
    // Each as addRemoteClient adds it, in order, as one change: one report, however many.
    void addRemoteClients(const std::vector<RemoteClient>& added);
    void removeRemoteClient(const juce::String& publicKey);
    // Every phone for which `remove` holds, as one change: one report when any went.
    void removeRemoteClientsIf(const std::function<bool(const RemoteClient&)>& remove);
    void updateRemoteClientNumConnections(const juce::String& publicKey, int count);
    // The phone got in from this address; a change is reported (and so saved).
    void updateRemoteClientLastAddress(const juce::String& publicKey, const std::string& address);
    std::optional<juce::String> getRemoteClientToRemove() const;
    void setRemoteClientToRemove(const std::optional<juce::String>& publicKey);
    std::optional<juce::String> getRemoteConnectionKey() const;
    void setRemoteConnectionKey(const juce::String& key);
    std::optional<PendingRemoteClient> getPendingRemoteClient() const;
    // Replaces any other pending phone; nothing is reported.
    void addPendingRemoteClient(const juce::String& publicKey, const juce::String& name, const Token& token);
    // A refused or failed pairing removes the pending phone with its token.
    void updatePendingRemoteClientState(const juce::String& publicKey, PendingRemoteClient::State state);
    void upgradePendingRemoteClientToRemoteClient(const juce::String& publicKey);
    // Why the remote-control server is not running; nothing while it runs or before it starts.
    std::optional<RemoteServerFailure> getRemoteServerFailure() const;
    void setRemoteServerFailure(const std::optional<RemoteServerFailure>& failure);

    // Presets known for the shown product, oldest first.
    juce::ValueTree getPresetsSubtree() const;
    std::vector<PresetMetadata> getPresets() const;
    bool hasPreset(const juce::String& name) const;
    void addPreset(const PresetMetadata& preset);
    void addPresets(const std::vector<PresetMetadata>& presets);
    void removePreset(const juce::String& name);
    void clearPresets();
    void updatePreset(const juce::String& name, const PresetMetadata& preset);
    std::optional<juce::String> getActivePreset() const;
    void setActivePreset(const juce::String& name);
    void clearActivePreset();
    bool getDeviceMatchesActivePreset() const;
    void setDeviceMatchesActivePreset(bool matches);

    // MIDI control.
    juce::ValueTree getMidiSubtree() const;
    std::vector<MidiDevice> getAvailableMidiDevices() const;
    void setAvailableMidiDevices(const std::vector<MidiDevice>& devices);
    std::optional<MidiDevice> getSelectedMidiDevice() const;
    void setSelectedMidiDevice(const MidiDevice& device);
    void clearSelectedMidiDevice();
    // The chosen device is remembered while it is unplugged.
    void setSelectedMidiDeviceAvailability(bool available);
    // 0 listens to every channel.
    int getMidiChannel() const;
    // Numbers outside 0 to 16 are ignored.
    void setMidiChannel(int channel);
    bool getMidiPickupEnabled() const;
    void setMidiPickupEnabled(bool enabled);
    bool getMidiActive() const;
    void setMidiActive(bool active);

    // Connected supported devices, known by serial number.
    juce::ValueTree getAvailableDevicesSubtree() const;
    std::vector<AvailableDevice> getAvailableDevices() const;
    void addAvailableDevice(const AvailableDevice& device);
    void removeAvailableDevice(const juce::String& serialNumber);
    std::optional<UnsupportedDevice> getUnsupportedDevice() const;
    void setUnsupportedDevice(const UnsupportedDevice& device);
    void clearUnsupportedDevice();
    // The pre-release stream the self-updater follows; none: the release feed. The stream is
    // kept as its type alone, which the settings file restores at start.
    void setPreReleaseUpdateStream(const PreReleaseUpdateStream& stream);
    std::optional<PreReleaseUpdateStream> getPreReleaseUpdateStream() const;
    korvalund::analytics::Model::Consent getAnalyticsConsent() const;
    // Reaches the model's listeners through the analytics model's report.
    void setAnalyticsConsent(korvalund::analytics::Model::Consent consent);
    bool isAnalyticsSessionActive() const;
    void setAnalyticsSessionActive(bool active);
    void setFeedbackDue(const FeedbackRequest& feedback);
    std::optional<FeedbackRequest> getFeedbackDue() const;

    // What the user sees: page, window, dialog, onboarding and the remembered view.
    juce::ValueTree getViewSubtree() const;
    juce::ValueTree getModalSubtree() const;
    juce::ValueTree getActivePageSubtree() const;
    juce::ValueTree getSkippedWarningModalsSubtree() const;
    Page getActivePage() const;
    void setActivePage(Page page);
    std::optional<Window> getActiveWindow() const;
    void setActiveWindow(std::optional<Window> window);
    juce::String getSelectedPreferencesPage() const;
    void setSelectedPreferencesPage(const juce::String& name);
    std::optional<Modal::Dialog> getCurrentModalDialog() const;
    bool hasCurrentModalDialog() const;
    // Listeners hear the dialog that was current before.
    void setCurrentModalDialog(Modal::Dialog dialog);
    void clearCurrentModalDialog();
    WelcomePageState getWelcomePageState() const;
    void setWelcomePageState(WelcomePageState state);
    Kd1UninstallationStage getKd1UninstallationStage() const;
    void setKd1UninstallationStage(Kd1UninstallationStage stage);
    // A warning added twice is stored twice.
    void addSkippedWarningModal(WarningModal warning);
    std::set<WarningModal> getSkippedWarningModals() const;
    PeakAutoResetDuration getPeakAutoResetDuration() const;
    void setPeakAutoResetDuration(PeakAutoResetDuration duration);
    std::optional<juce::Point<int>> getApplicationWindowPosition() const;
    void setApplicationWindowPosition(juce::Point<int> position);
    std::optional<DeviceWindowSize> getApplicationWindowSize() const;
    void setApplicationWindowSize(const DeviceWindowSize& size);
    // A device's entry is replaced in place.
    void setDeviceViewSettings(const DeviceViewSettings& settings);
    // As the one-entry form called for each in turn, in time linear in the entries.
    void setDeviceViewSettings(const std::vector<DeviceViewSettings>& settings);
    std::optional<DeviceViewSettings> getSavedViewSettingsForCurrentDevice() const;
    juce::ValueTree getSavedViewSettingsSubtreeForDevice(const juce::String& serialNumber) const;

    // Calls the callback on every listener in the order they were added, with these arguments.
    template <typename... Parameters, typename... Arguments>
    void callListeners(void (Listener::*callback)(Parameters...), const Arguments&... arguments) const
    {
        callEachListener([&](Listener& listener) { (listener.*callback)(arguments...); });
    }

private:
    class Shared;

    explicit Model(std::shared_ptr<Shared> state);
    void callEachListener(const std::function<void(Listener&)>& call) const;

    std::shared_ptr<Shared> shared;
};

// Whether an "Input" node's "Controls" has the property: whether the device has that control.
bool channelHasControl(const juce::ValueTree& input, const juce::Identifier& property);
// Writes the control only where the input already has it: a setter never adds a control that
// the device lacks.
void setControlOnChannel(const juce::ValueTree& input, const juce::Identifier& property, const juce::var& value);
// An input by its own availability, an output by its main destination's.
bool channelIsEnabled(const GenericChannel& channel, const Model& model);

// In place, keeping the order of the rest.
void removeUnavailableChannels(juce::Array<InputChannel>& channels);
// Pairs that are not available go; mono outputs and mono sources always stay.
void removeUnavailableChannels(juce::Array<OutputChannel>& outputs);
void removeUnavailableChannels(juce::Array<RoutingSource>& sources);
// Adds the output unless the list holds it already (containsOutput).
void addIfNotAlreadyThere(juce::Array<OutputChannel>& outputs, const OutputChannel& output);

// Empties the node's "customName" when it has one; the property stays.
void resetCustomName(juce::ValueTree node);
// The node's parent when that is a "StereoEntry".
std::optional<juce::ValueTree> getStereoCustomNameParent(juce::ValueTree node);

namespace page
{
// The pages that can be shown now, decided from the model alone: one page while something
// stands before the device (onboarding, an update, a reset, no device, low power), else the
// device pages that the product has.
std::unordered_set<Page> getAllAvailable(const Model& model);
// The four pages of a connected device: inputs, mixer, routing and metering.
bool isDevicePage(Page page);
} // namespace page

// Only the exact text "app" reads as the application's own change.
Model::SampleRateChangeSource getSampleRateChangeSourceFromString(const juce::String& text);

// Whether the node is the "Device" node or lies below the given device node.
bool isDeviceTreeOrChild(const juce::ValueTree& tree, const juce::ValueTree& device);

// The serial numbers that simulated devices are given: more than four characters, the third
// and fourth "V" and "D".
bool hasSimulatedDeviceSerialNumber(const juce::String& serialNumber);

} // namespace tamberly
