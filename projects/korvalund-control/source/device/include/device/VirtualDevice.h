#pragma once

// A simulated interface. Its description is one value record, VirtualDevice::Options: identity,
// fixed configuration and two complete device states (the one it runs with and the one that a
// factory reset restores). Every optional field is also a feature switch: an empty field is a
// feature the simulated model lacks, and the operations that need it fail as not implemented.

#include "device/DeviceInput.h"
#include "device/DeviceOutput.h"
#include "device/SimulatedMeters.h"
#include "device/VirtualDeviceListenerCallbacks.h"
#include "device/VirtualMixer.h"

#include "model/actions/AutoGainActions.h"
#include "model/actions/SimulatedDeviceActions.h"

#include "korvalund/actions/ActionDispatcher.h"

#include "vov/AutoGain.h"
#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/ControlValues.h"
#include "vov/DeviceInterface.h"
#include "vov/DeviceModes.h"
#include "vov/DeviceState.h"
#include "vov/MixerControls.h"
#include "vov/MonitorGroup.h"
#include "vov/Routing.h"
#include "vov/StaticChannelAvailabilitySpecs.h"

#include "utils/Hertz.h"
#include "utils/Level.h"
#include "utils/ListenerList.h"
#include "utils/TaskSequencer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vov
{
class Device;
} // namespace vov

namespace tamberly
{

// How a simulated firmware update ends. Every method but noSabotage brings the device back
// (when it comes back) with firmware "0.0.0.0"; timeout keeps it away.
enum class FirmwareUpdateSabotageMethod : std::int32_t
{
    noSabotage = 1,
    errorDuringUpload = 2,
    failToUpdateDevice = 3,
    timeout = 4,
};

// The simulated device: every device operation served from the options, in memory. Owned by
// its protocol (VirtualProtocol) and used only on the protocol's sequencer, which runs the
// operations, the announcements and the device's own timed work (meter tick, delayed tasks);
// detach() and the listener list may be used from any thread.
class VirtualDevice : public vov::DeviceInterface<vov::Result>, public std::enable_shared_from_this<VirtualDevice>
{
public:
    // What an options builder starts `state` from; the connect dialog's list uses the same numbers.
    enum class InitialState : std::int32_t
    {
        defaults = 1,
        allControlsEnabled = 2,
    };

    struct Options
    {
        // Everything a user can change on the device. Copying replaces every field whole, so an
        // empty optional in the source leaves the target's empty too.
        struct State
        {
            std::optional<bool> directMonitorEnabled;
            std::optional<vov::DirectMonitorMode> directMonitorMode;
            DeviceInput::List inputs;
            std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>> inputLinks;
            DeviceOutput::List outputs;
            std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>> outputLinks;
            std::optional<vov::Routings> routings;
            std::optional<VirtualMixer> mixer;
            std::optional<bool> videoCallModeEnabled;
            std::optional<vov::StreamingMode> streamingMode;
            std::optional<vov::Clock> clockSource;
            std::optional<vov::Enabled> externalClockFollow;
            std::optional<utils::Level> mainOutputLevel;
            std::optional<bool> mainOutputMute;
            std::optional<bool> mainOutputDim;
            std::optional<vov::MainOutputMono> mainOutputMono;
            std::optional<bool> talkbackEnabled;
            std::optional<bool> talkbackActive;
            std::optional<std::vector<vov::MixId>> talkbackDestinations;
            std::optional<vov::TalkbackSourceLevel> talkbackSourceLevel;
            std::optional<bool> alternateMonitorSwitchingEnabled;
            std::optional<vov::MonitorGroup> activeMonitorGroup;
            std::optional<std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>>> monitorGroups;
            std::optional<vov::MultiAutoGainState> multiAutoGainState;
            std::optional<std::vector<vov::SourceId>> multiAutoGainChannels;
            std::optional<vov::DigitalIoMode> digitalIoMode;
            std::optional<vov::InterfaceModeType> interfaceMode;
            std::optional<bool> phantomPowerPersist;
            // Keyed by the first channel of an input link.
            std::optional<std::map<vov::SourceId, bool>> mixerSplitToMono;
            std::optional<vov::LedBrightness> ledBrightness;
            std::optional<vov::Enabled> ledSleep;
            // An empty map: the model has no such control.
            std::unordered_map<vov::DestinationId, bool> outputHardwareControl;
            std::unordered_map<vov::DestinationId, bool> headphoneMutes;
            std::optional<utils::Level> autoGainTargetLevel;

            friend bool operator==(const State&, const State&) = default;
        };

        std::optional<vov::ProductId> productId;
        std::optional<utils::SampleRate> sampleRate;
        // Four numbers joined by points, such as "4.0.2827.0".
        std::optional<std::string> firmwareVersion;
        std::optional<bool> firmwareIsEncrypted;
        // Mass-storage mode.
        std::optional<bool> msdMode;
        std::optional<std::string> productName;
        // Empty: the device has none.
        std::string serialNumber;
        std::vector<vov::Mix> mixes;
        std::optional<vov::Clocks> clocks;
        std::vector<vov::DigitalIoMode> availableDigitalIoModes;
        std::vector<vov::InterfaceModeType> availableInterfaceModes;
        // The default limits nothing: no table, and mixer sources in every band.
        vov::StaticChannelAvailabilitySpecs channelAvailability { .mixerSourcesAvailableInHighBand = true };
        State state;
        // What restoring factory defaults copies over `state`, and the rate it sets: the rate is a
        // setting like the rest, and the reset promises the user to erase every setting.
        State factoryDefaultState;
        std::optional<utils::SampleRate> factoryDefaultSampleRate;
        // Phantom power switches the chosen input with its linked partner, rather than in groups.
        bool phantomPowerPerChannel = false;
        // Inputs with phantom power that share one switch, counted in order; below 1: one switch for all.
        std::int32_t phantomPowerGroupSize = 0;
        bool lowPowerMode = false;
        // 0 the stored levels, 1 random levels, any other value the stepped sweep.
        std::int32_t meteringMode = 0;
        FirmwareUpdateSabotageMethod firmwareUpdateSabotageMethod = FirmwareUpdateSabotageMethod::noSabotage;

        friend bool operator==(const Options&, const Options&) = default;

        Options withFirmwareVersion(std::string version) const;
    };

    // What the device announces; the protocol is its one listener in a running application.
    class Listener
    {
    public:
        virtual ~Listener() = default;

#define TAMBERLY_DECLARE_VIRTUAL_DEVICE_CALLBACK(name, parameterTypes)                                                 \
    virtual void name(VOV_PARAMETER_TYPES(parameterTypes)) { }
        TAMBERLY_VIRTUAL_DEVICE_LISTENER_CALLBACKS(TAMBERLY_DECLARE_VIRTUAL_DEVICE_CALLBACK)
#undef TAMBERLY_DECLARE_VIRTUAL_DEVICE_CALLBACK
    };

    // The second of the minute (0 to 59) that the simulated meters follow.
    using SecondOfMinute = std::function<int()>;

    // Keeps a reference to the sequencer, which must outlive the device, and posts nothing. Made
    // shared only: announcements and timed work hold weak references.
    VirtualDevice(Options options, const utils::TaskSequencer& sequencer, korvalund::ActionDispatcher dispatcher);
    ~VirtualDevice() override;

    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    // A listener added twice is called twice; removing takes every registration and, once it
    // returns, the listener is never called again (a running announcement is waited for, unless
    // it is the caller's own).
    void addListener(Listener& listener);
    void removeListener(Listener& listener);

    // A copy of the options with the live state.
    Options getOptions() const;

    // Replaces the levels that metering mode 0 reports, on the sequencer; announces nothing.
    void setMeterLevels(const std::vector<vov::MeterLevel>& levels);

    void setSecondOfMinute(SecondOfMinute source);

    // Stops the meter tick and every delayed task and stops posting: nothing of this device
    // reaches the sequencer afterwards. The owner calls it before it lets the device go; it is
    // final and may be called again.
    void detach();

    vov::Result<std::uint32_t> getProductId() const override;
    vov::Result<std::string> getProductName() const override;
    vov::Result<std::string> getSerialNumber() const override;
    vov::Result<vov::FirmwareVersion> getFirmwareVersion() const override;
    vov::Result<bool> getFirmwareIsEncrypted(const vov::FirmwareSegment& segment) const override;

    vov::Result<std::vector<vov::Channel<vov::SourceId>>> getInputs() const override;
    vov::Result<std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>> getInputLinks() const override;
    vov::Result<std::vector<vov::Channel<vov::DestinationId>>> getOutputs() const override;
    vov::Result<std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>>> getOutputLinks() const override;
    vov::Result<std::vector<vov::Mix>> getMixes() const override;

    // Never fails: any rate is taken, announced, and re-derives whether main-output mono is offered.
    vov::Result<void> setSampleRate(utils::Hertz rate) override;
    vov::Result<utils::Hertz> getSampleRate() const override;
    vov::Result<vov::Clocks> getClocks() const override;
    vov::Result<vov::Clock> getClockSource() const override;
    vov::Result<void> setClockSource(vov::Clock::Id id) override;
    vov::Result<void> setExternalClockFollow(vov::Enabled enabled) override;
    vov::Result<vov::ExternalClockFollow> getExternalClockFollow() const override;

    vov::Result<vov::Available> getAvailabilityForChannel(vov::SourceOrDestinationId channel) const override;
    vov::Result<vov::DigitalIoConfig> getDigitalIoConfig() const override;
    vov::Result<vov::MonitorGroup> getActiveMonitorGroup() const override;
    vov::Result<std::vector<vov::MonitorGroupEntry>> getMonitorGroupEntries(vov::MonitorGroup group) const override;
    vov::Result<int> getDspPresetIndexForChannel(vov::SourceId source) const override;

    vov::Result<std::vector<vov::MeterLevel>> getMeterLevels() const override;
    // Announces a reading 30 times a second until stopMetering; starting again restarts it.
    vov::Result<void> startMetering() override;
    vov::Result<void> stopMetering() override;

    // Input controls. Single-input operations name an input of the device, or fail; a linked
    // partner or a numeric pair that names no input is skipped.
    vov::Result<void> setPhantomPowerForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getPhantomPowerForChannel(vov::SourceId source) const override;
    vov::Result<void> setPadForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getPadForChannel(vov::SourceId source) const override;
    vov::Result<void> setDriveEnabledForChannel(vov::SourceId source, vov::Enabled enabled) override;
    vov::Result<void> setDriveAmountForChannel(vov::SourceId source, int amount) override;
    vov::Result<vov::Drive> getDriveForChannel(vov::SourceId source) const override;
    vov::Result<void> setConsoleEnabledForChannel(vov::SourceId source, vov::Enabled enabled) override;
    vov::Result<void> setConsoleAmountForChannel(vov::SourceId source, int amount) override;
    vov::Result<vov::Console> getConsoleForChannel(vov::SourceId source) const override;
    vov::Result<void> setImpedanceForChannel(vov::SourceId source, vov::ImpedanceMode mode) override;
    vov::Result<vov::ValueWithOptions<vov::ImpedanceMode>> getImpedanceForChannel(vov::SourceId source) const override;
    vov::Result<void> setLineBoostForChannel(vov::SourceId source, const utils::Level& level) override;
    vov::Result<vov::ValueWithOptions<utils::Level>> getLineBoostForChannel(vov::SourceId source) const override;
    vov::Result<void> setHighPassFilterEnabledForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getHighPassFilterEnabledForChannel(vov::SourceId source) const override;
    vov::Result<void> setHardwareInsertEnabledForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getHardwareInsertEnabledForChannel(vov::SourceId source) const override;
    vov::Result<void> setVelvaneForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getVelvaneForChannel(vov::SourceId source) const override;
    // Also switches Velvane on, on the input and its partner.
    vov::Result<void> setVelvaneModeForChannel(vov::SourceId source, vov::VelvaneMode mode) override;
    vov::Result<vov::VelvaneMode> getVelvaneModeForChannel(vov::SourceId source) const override;
    vov::Result<void> setPeakwardEnabledForChannel(vov::SourceId source, bool on) override;
    vov::Result<bool> getPeakwardEnabledForChannel(vov::SourceId source) const override;
    // Stored as given, not held inside the range.
    vov::Result<void> setPreampGainForChannel(vov::SourceId source, const utils::Level& level) override;
    vov::Result<utils::Level> getPreampGainForChannel(vov::SourceId source) const override;
    // The instrument range while the input is in instrument mode and has one, else the range.
    vov::Result<vov::GainRange> getPreampGainRangeForChannel(vov::SourceId source) const override;
    // Re-clamps the gain into the new type's range and re-derives the impedances on offer.
    vov::Result<void> setInputTypeForChannel(vov::SourceId source, vov::InputType type) override;
    vov::Result<vov::InputType> getInputTypeForChannel(vov::SourceId source) const override;
    vov::Result<std::vector<vov::InputType>> getAvailableInputTypesForChannel(vov::SourceId source) const override;
    // Links the input and its numeric pair (n ^ 1); the first error, if any, is the result.
    vov::Result<void> setLinkForChannel(vov::SourceId source, bool linked) override;
    vov::Result<bool> getLinkForChannel(vov::SourceId source) const override;

    // Auto gain: a run ends 3 s after its last start, on the device's sequencer.
    vov::Result<void> startAutoGainForChannel(vov::SourceId source) override;
    vov::Result<void> startAutoGainForChannels(const std::vector<vov::SourceId>& sources) override;
    vov::Result<void> cancelAutoGainForChannel(vov::SourceId source) override;
    vov::Result<void> cancelAutoGainForChannels(const std::vector<vov::SourceId>& sources) override;
    vov::Result<bool> isAutoGainInProgressForChannel(vov::SourceId source) const override;
    vov::Result<vov::AutoGainResult> getAutoGainResultForChannel(vov::SourceId source) const override;
    vov::Result<vov::MultiAutoGainState> getMultiAutoGainState() const override;
    vov::Result<std::vector<vov::SourceId>> getMultiAutoGainChannels() const override;
    vov::Result<void> enterMultiAutoGainSelectState() override;
    vov::Result<void> setSelectedMultiAutoGainChannels(const std::vector<vov::SourceId>& sources) override;
    vov::Result<void> startMultiAutoGain() override;
    vov::Result<void> startMultiAutoGainForChannels(const std::vector<vov::SourceId>& sources) override;
    vov::Result<void> cancelMultiAutoGain() override;
    vov::Result<void> setAutoGainTargetLevel(const utils::Level& level) override;
    vov::Result<utils::Level> getAutoGainTargetLevel() const override;

    // The developer's sabotage: the input's next run fails. Applied on the sequencer; succeeds at once.
    vov::Result<void> sabotageAutoGainForChannel(vov::SourceId source);

    // The number of the input's pending run, or nothing when none waits. Sequencer only.
    std::optional<std::uint64_t> getPendingAutoGainRun(const vov::SourceId& source) const;
    std::optional<std::uint64_t> getPendingMultiAutoGainRun() const;
    // End a run, as its timer does; a run that was cancelled or started again since is left
    // alone. Sequencer only.
    void resolveAutoGain(const vov::SourceId& source, std::uint64_t run);
    void resolveMultiAutoGain(std::uint64_t run);

    // Direct monitoring.
    vov::Result<void> setDirectMonitor(vov::DirectMonitor value) override;
    vov::Result<vov::DirectMonitor> getDirectMonitor() const override;
    vov::Result<void> setDirectMonitorEnabled(bool enabled) override;
    vov::Result<bool> getDirectMonitorEnabled() const override;
    vov::Result<void> setDirectMonitorMode(vov::DirectMonitorMode mode) override;
    vov::Result<vov::DirectMonitorMode> getDirectMonitorMode() const override;
    // On the mix named "Direct Monitor" while a mode can be read, the pan that mode gives the
    // source; otherwise the mixer's stored pan.
    vov::Result<vov::PanPosition> getMixerPan(vov::MixId mix, vov::SourceId source) const override;

    // Mixer. The per-source setters follow an unsplit stereo input pair, skip a value already
    // held, and fail with the mixer's error (changing nothing) for an unknown mix or a source
    // not routed to it. Levels are held at most +6 dB.
    vov::Result<void> setMixerLevel(vov::MixId mix, vov::SourceId source, const utils::Level& level) override;
    vov::Result<utils::Level> getMixerLevel(vov::MixId mix, vov::SourceId source) const override;
    vov::Result<void> setMixerPan(vov::MixId mix, vov::SourceId source, vov::PanPosition pan) override;
    vov::Result<void> setMixerMute(vov::MixId mix, vov::SourceId source, bool mute) override;
    vov::Result<bool> getMixerMute(vov::MixId mix, vov::SourceId source) const override;
    vov::Result<void> setMixerSolo(vov::MixId mix, vov::SourceId source, bool solo) override;
    vov::Result<bool> getMixerSolo(vov::MixId mix, vov::SourceId source) const override;
    vov::Result<bool> getMixerEffectiveMute(vov::MixId mix, vov::SourceId source) const override;
    // Mute, solo, level and pan of each entry in the map's order; the entries' results are dropped.
    vov::Result<void> setMixerParameters(vov::MixId mix, const vov::MixerParameters& parameters) override;
    // The bus controls announce every value they store, changed or not; a bus without the
    // control takes nothing and still succeeds; an unknown bus fails.
    vov::Result<void> setMixLevel(vov::MixId mix, const utils::Level& level) override;
    vov::Result<utils::Level> getMixLevel(vov::MixId mix) const override;
    vov::Result<void> setMixMute(vov::MixId mix, bool mute) override;
    vov::Result<bool> getMixMute(vov::MixId mix) const override;
    // Keyed by the main source of the input link that holds the source; always announces both.
    vov::Result<void> setMixerSplitToMono(vov::SourceId source, bool enabled) override;
    vov::Result<bool> getMixerSplitToMono(vov::SourceId source) const override;

    // Routing: one source per destination, the last one given.
    vov::Result<void> setRoutings(const vov::Routings& routings) override;
    vov::Result<vov::Routings> getRoutings() const override;
    vov::Result<void> clearRoutings(const vov::Routings& routings) override;

    // Outputs.
    vov::Result<void> setOutputLevelForChannel(vov::DestinationId destination, const utils::Level& level) override;
    vov::Result<utils::Level> getOutputLevelForChannel(vov::DestinationId destination) const override;
    vov::Result<void> setSplitToMonoForChannel(vov::DestinationId destination, bool split) override;
    vov::Result<bool> getSplitToMonoForChannel(vov::DestinationId destination) const override;
    vov::Result<void> setOutputHardwareControlForChannel(vov::DestinationId destination, bool controlled) override;
    vov::Result<bool> getOutputHardwareControlForChannel(vov::DestinationId destination) const override;
    // Mutes both outputs of the headphone pair and announces the pair's main destination once.
    vov::Result<void> setHeadphoneMute(vov::DestinationId destination, bool muted) override;
    vov::Result<bool> getHeadphoneMute(vov::DestinationId destination) const override;

    // Monitor controls and talkback. Setters skip a value already stored.
    vov::Result<void> setMainOutputLevel(const utils::Level& level) override;
    vov::Result<utils::Level> getMainOutputLevel() const override;
    vov::Result<void> setMainOutputMute(bool muted) override;
    vov::Result<bool> getMainOutputMute() const override;
    vov::Result<void> setMainOutputDim(bool dimmed) override;
    vov::Result<bool> getMainOutputDim() const override;
    // The switch only: it may be turned on while mono is unavailable.
    vov::Result<void> setMainOutputMonoEnabled(vov::Enabled enabled) override;
    vov::Result<vov::MainOutputMono> getMainOutputMono() const override;
    // Stored silently: nothing announces talkback being enabled.
    vov::Result<void> enableTalkback(bool enabled) override;
    vov::Result<bool> isTalkbackEnabled() const override;
    vov::Result<void> setTalkbackIsActive(bool active) override;
    vov::Result<bool> getTalkbackIsActive() const override;
    vov::Result<void> setTalkbackDestinations(const std::vector<vov::MixId>& mixes) override;
    vov::Result<std::vector<vov::MixId>> getTalkbackDestinations() const override;
    // The range stays the model's and is not enforced.
    vov::Result<void> setTalkbackSourceLevel(const utils::Level& level) override;
    vov::Result<vov::TalkbackSourceLevel> getTalkbackSourceLevel() const override;
    // Switching off selects the main group first.
    vov::Result<void> enableAlternateMonitorSwitching(bool enabled) override;
    vov::Result<bool> isAlternateMonitorSwitchingEnabled() const override;
    vov::Result<void> setActiveMonitorGroup(vov::MonitorGroup group) override;
    // Stored sorted by destination and always announced, then main-output mono is re-derived.
    vov::Result<void> setMonitorGroupEntries(
        vov::MonitorGroup group, const std::vector<vov::MonitorGroupEntry>& entries) override;

    // Device modes. The plain setters skip a value already stored and take any value.
    vov::Result<void> setMsdMode(bool enabled) override;
    vov::Result<bool> getMsdMode() const override;
    vov::Result<vov::PowerMode> getPowerMode() const override;
    vov::Result<void> setVideoCallModeEnabled(bool enabled) override;
    vov::Result<bool> getVideoCallModeEnabled() const override;
    vov::Result<void> setStreamingMode(vov::StreamingMode mode) override;
    vov::Result<vov::StreamingMode> getStreamingMode() const override;
    vov::Result<void> setDigitalIoConfig(vov::DigitalIoMode mode) override;
    // Rebuilds monitor groups, output levels, routings, the digital I/O mode and which outputs
    // are available, through the device's own operations, then announces the mode and outputs.
    vov::Result<void> setInterfaceMode(vov::InterfaceModeType mode) override;
    vov::Result<vov::ValueWithOptions<vov::InterfaceModeType>> getInterfaceMode() const override;
    vov::Result<void> setPhantomPowerPersist(bool enabled) override;
    vov::Result<bool> getPhantomPowerPersist() const override;
    vov::Result<void> setLedBrightness(vov::LedBrightness brightness) override;
    vov::Result<vov::LedBrightness> getLedBrightness() const override;
    vov::Result<void> setLedSleep(vov::Enabled sleep) override;
    vov::Result<vov::Enabled> getLedSleep() const override;

    // Firmware update, restart and factory reset. An upload is taken only for a product whose
    // firmware the application carries, with an image, to the upgrade segment; the model updated
    // through the bundle updater then reports its steps as that updater would.
    vov::Result<void> updateFirmwareSegment(
        const vov::FirmwareSegment& segment, const std::vector<std::byte>& image) override;
    // Ends a pending update 3 s later, else restarts the device 1 s later (a reset while one
    // waits starts its delay again), by posting the action that has the device-connection side
    // replace this device. Never fails.
    vov::Result<void> reset() override;
    // The factory-default state over the live one and mass-storage mode off; announces nothing.
    vov::Result<void> restoreFactoryDefaults() override;
    // What the completion and the restart post, from a snapshot of the options taken here.
    // Sequencer only; the delayed tasks call them.
    void resolveVirtualFirmwareUpdate();
    void resolveVirtualRestart();
    // Whether the completion of an update or a restart waits. Sequencer only.
    bool isFirmwareUpdateCompletionScheduled() const
    {
        return firmwareUpdateTask.has_value();
    }
    bool isRestartScheduled() const
    {
        return restartTask.has_value();
    }

    const utils::TaskSequencer& getTaskSequencer() const noexcept
    {
        return sequencer;
    }

    // The two-character prefix, "VD" and a process-wide running number of at least ten digits,
    // starting at 1. Safe from any thread.
    static std::string generateSerialNumber(const std::string& prefix);

    // More than 4 characters with "VD" third and fourth: the model's rule for a simulated device.
    static bool isVirtualDevice(const std::string& serialNumber);
    // Reads the serial number through the handle and waits for it (false when the read fails).
    // It blocks until the device's sequencer answers: never call it on that sequencer, and
    // prefer the serial-number form on the message thread.
    static bool isVirtualDevice(const vov::Device& device);

protected:
    // Posts the call of `announce` on every listener, in registration order, behind the running
    // operation; it runs only while the device still exists, so it may read the live state.
    template <typename Announce>
    void notifyListeners(Announce announce) const
    {
        // Every change of the inputs, the mixes or the mixer is announced: the next reading
        // follows it.
        meterPlan.reset();
        postAnnouncement(std::move(announce));
    }

    // Posts as notifyListeners does, for what changes nothing of the device: a meter reading.
    template <typename Announce>
    void postAnnouncement(Announce announce) const
    {
        if (! isAttached())
            return;
        sequencer.post(
            [self = weak_from_this(), announce = std::move(announce)]
            {
                if (const auto device = self.lock())
                    device->deliver(announce);
            });
    }

    // Runs `work` on the sequencer after the delay, or every interval until cancelled, while the
    // device exists and is attached. Nothing (and no task) once the device is detached.
    std::optional<utils::TaskId> runDelayed(std::function<void(VirtualDevice&)> work, std::chrono::milliseconds delay);
    std::optional<utils::TaskId> runRepeating(
        std::function<void(VirtualDevice&)> work, std::chrono::milliseconds interval);
    // Final once it returns: the task never starts again.
    void cancelTask(utils::TaskId id);

    bool isAttached() const noexcept
    {
        return attached.load();
    }

    // The device's own record: its live state is `options.state`. Sequencer only.
    Options options;
    const utils::TaskSequencer& sequencer;
    const korvalund::ActionDispatcher dispatcher;

private:
    template <typename Announce>
    void deliver(const Announce& announce) const
    {
        const std::lock_guard lock(listenersMutex);
        listeners.call([&](Listener& listener) { announce(listener); });
    }

    std::optional<utils::TaskId> schedule(const std::function<utils::TaskId(std::function<void()>)>& push,
        std::function<void(VirtualDevice&)> work, bool once);
    // The input with the id, or an error naming the id.
    vov::Result<DeviceInput*> findInput(const vov::SourceId& source);
    vov::Result<const DeviceInput*> findInput(const vov::SourceId& source) const;
    // The input's stereo partner under the partner rule, or nothing.
    DeviceInput* findPartner(const DeviceInput& input);
    // Runs the step on the input and then on its partner; an unknown id is the only error.
    vov::Result<void> onInputAndPartner(const vov::SourceId& source, const std::function<void(DeviceInput&)>& step);
    // Stores the value with the input's setter and announces it, on the input and its partner.
    template <typename Setter, typename Callback, typename Value>
    vov::Result<void> setPreampControl(
        const vov::SourceId& source, Setter setter, Callback callback, const Value& value);
    void applyInputType(DeviceInput& input, vov::InputType type);
    vov::Result<void> setPhantomPowerForDeviceInput(DeviceInput& input, bool on);
    vov::Result<void> setLinkOnInput(DeviceInput& input, bool linked);
    void startAutoGainOnInput(DeviceInput& input);
    void cancelAutoGainOnInput(DeviceInput& input);
    void resolveAutoGainForInput(DeviceInput& input);
    void notifyListenersOfUpdatedDirectMonitorPanPositions(vov::DirectMonitorMode mode);
    // Stores a value of the state that differs from the stored one and announces it; a model
    // without the field fails with the operation's signature text.
    template <typename T, typename Announce>
    vov::Result<void> setPlainField(
        std::optional<T>& field, const T& value, std::string_view signature, Announce announce)
    {
        if (! field)
            return vov::result::error<vov::NotImplemented>(std::string(signature));
        // A level that is not a number never equals the stored one, so it is stored and announced.
        if (*field == value)
            return {};
        field = value;
        notifyListeners([value, announce](Listener& listener) { announce(listener, value); });
        return {};
    }
    // The sources a per-source mixer change reaches: both of an unsplit input pair, main first.
    std::vector<vov::SourceId> getMixerTargets(const vov::SourceId& source) const;
    // Validates every target, then stores the value where the requested one differs from the
    // held one and announces each change with the bus before the operation and after the change.
    template <typename Value, typename Read, typename Store, typename Announce>
    vov::Result<void> setMixerValue(vov::MixId mix, const vov::SourceId& source, const Value& requested,
        const Value& value, Read read, Store store, Announce announce);
    DeviceOutput* findOutput(const vov::DestinationId& destination);
    const DeviceOutput* findOutput(const vov::DestinationId& destination) const;

    // The run of each input that has auto gain, by the inputs the device was built with; a run
    // number changes on every start and cancel, so a resolution of an older run does nothing.
    struct AutoGainRun
    {
        std::uint64_t number = 0;
        std::optional<utils::TaskId> task;
    };
    std::map<vov::SourceId, AutoGainRun> autoGainRuns;
    AutoGainRun multiAutoGainRun;
    std::uint64_t lastRunNumber = 0;
    void updateMainOutputMonoAvailability();
    bool isSourceAvailable(const vov::SourceId& source) const;
    bool isDestinationAvailable(const vov::DestinationId& destination) const;
    bool isAdatChannelAvailable(int position) const;

    // Held while announcing, so that a listener removed from another thread is not called again.
    mutable std::recursive_mutex listenersMutex;
    utils::ListenerList<Listener> listeners;

    // Guards `attached` and the scheduled tasks against detach() from another thread.
    mutable std::mutex tasksMutex;
    std::atomic<bool> attached { true };
    std::unordered_set<std::uint64_t> scheduledTasks;
    std::optional<utils::TaskId> meterTask;

    std::vector<vov::MeterLevel> meterLevels;
    SecondOfMinute secondOfMinute;
    // Made at the first reading after a change; sequencer only, like the records it is made of.
    mutable std::optional<SimulatedMeterPlan> meterPlan;
    mutable RandomMeterActivity randomActivity;

    // The simulated firmware update and restart; each task id is dropped when its task runs.
    bool firmwareUpdatePending = false;
    std::optional<utils::TaskId> firmwareUpdateTask;
    std::optional<utils::TaskId> restartTask;
    // One per step of getFirmwareProgressSteps(), in its order.
    std::vector<std::optional<utils::TaskId>> firmwareProgressTasks;
};

// Whether the product's updates run through the device layer's bundle updater, so that a
// simulated update reports its steps: the Vesk 4th Gen's only.
bool usesVovFirmwareUpdater(std::optional<unsigned int> productId);

// One step that a simulated bundle update reports.
struct FirmwareProgressStep
{
    std::string name;
    vov::FirmwareSegment segment;
    // 0 to 100; the step is reported after this share of three seconds.
    float percentage;
    unsigned long componentIndex;
};

// 15 to 90 in steps of 5.
std::vector<float> buildEspPercentages();
// "Bootstrap" at 5 %, "ESP32" at the percentages above, "App" (on segment "XMOS") at 95 %; in
// the order reported.
const std::vector<FirmwareProgressStep>& getFirmwareProgressSteps();
// Dispatches the step's report, with 3 components, each time it is called, through the bus
// handle passed in, which must outlive the task: an action posted through a bus handle is
// dropped unseen when that handle goes before delivery, so the task keeps no copy of its own.
std::function<void()> buildProgressTask(std::string name, float percentage, const vov::FirmwareSegment& segment,
    unsigned long componentIndex, const korvalund::ActionDispatcher& dispatcher);

// The numeric stereo pair of a channel number: 0 and 1, 2 and 3, and so on.
int getPairForChannel(int channel);

// The inputs that belong to no input link, in input order.
std::vector<vov::Channel<vov::SourceId>> getMonoSources(const std::vector<vov::Channel<vov::SourceId>>& inputs,
    const std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>& links);
// The first mix named exactly "Direct Monitor".
std::optional<vov::Mix> findDirectMix(const std::vector<vov::Mix>& mixes);
// In stereo the mono sources go left and right in consecutive pairs (an odd last one stays in
// the centre); in mono every source is in the centre.
vov::PanPosition getDirectMixPanPosition(const vov::SourceId& source, vov::DirectMonitorMode mode,
    const std::vector<vov::Channel<vov::SourceId>>& monoSources);

// The developer action on the connected simulated device, if it still exists.
void sabotageAutoGainOnVirtualDevice(
    const std::weak_ptr<VirtualDevice>& device, const actions::SabotageAutoGain& action);

// The options the connect dialog dispatches: `base` with the dialog's toggles applied. An app
// update wins over a firmware update; the mass-storage mode is always present afterwards.
VirtualDevice::Options getVirtualDeviceOptionsToConnect(VirtualDevice::Options base, bool appUpdate,
    bool firmwareUpdate, FirmwareUpdateSabotageMethod sabotageMethod, bool meterSweep, bool lowPower, bool msdMode);

namespace actions
{
using ConnectVirtualDevice = ConnectVirtualDeviceWith<VirtualDevice::Options>;
using ResolveVirtualDeviceRestart = ResolveVirtualDeviceRestartWith<VirtualDevice::Options>;
using ResolveVirtualDeviceFirmwareUpdate = ResolveVirtualDeviceFirmwareUpdateWith<VirtualDevice::Options>;
} // namespace actions

} // namespace tamberly
