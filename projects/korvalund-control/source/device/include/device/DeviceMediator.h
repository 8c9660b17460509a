#pragma once

// Ties the model to the one device the application shows: builds the model's device subtree from
// a snapshot of it, owns the timers around it (metering start, clock-sync refresh, restart
// watch) and runs restarts and factory resets. Message thread only; device callbacks reach it
// through callAsync, holding a weak reference.

#include "device/DeviceRestartConfirmationMediator.h"
#include "device/Firmware.h"
#include "device/MediationDelays.h"

#include "model/Model.h"

#include "vov/Device.h"
#include "vov/DeviceListener.h"

#include <korvalund/actions/ActionDispatcher.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <deque>
#include <memory>
#include <optional>

// X(callback, (parameter types)): the device events the mediator follows, in the listener's slot
// order. The six others (preamp mute, DSP, firmware success, auto-gain result, direct monitor as
// one value, hardware interface events) keep their empty defaults. `override` checks each row
// against the listener.
// clang-format off
#define TAMBERLY_MEDIATED_DEVICE_EVENTS(X)                                                                             \
    X(onDeviceStateChanged,                      (vov::DeviceState))                                                   \
    X(onSampleRateChanged,                       (utils::Hertz))                                                       \
    X(onClockSourceChanged,                      (vov::Clock))                                                         \
    X(onPreampGainChanged,                       (vov::SourceId, const utils::Level&))                                 \
    X(onPreampGainRangeChanged,                  (vov::SourceId, const vov::GainRange&))                               \
    X(onImpedanceChanged,                        (vov::SourceId, vov::ValueWithOptions<vov::ImpedanceMode>))           \
    X(onHighPassFilterEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onHardwareInsertEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onConsoleChanged,                          (vov::SourceId, vov::Console))                                        \
    X(onDriveChanged,                            (vov::SourceId, vov::Drive))                                          \
    X(onLineBoostChanged,                        (vov::SourceId, vov::ValueWithOptions<utils::Level>))                 \
    X(onFirmwareUpdateFailed,                    (vov::FirmwareSegment, utils::Error))                                 \
    X(onAutoGainInProgressChanged,               (vov::SourceId, bool))                                                \
    X(onMultiAutoGainStateChanged,               (vov::MultiAutoGainState))                                            \
    X(onMultiAutoGainChannelsChanged,            (const std::vector<vov::SourceId>&))                                  \
    X(onAutoGainTargetLevelChanged,              (const utils::Level&))                                                \
    X(onInputTypeChanged,                        (vov::SourceId, vov::InputType))                                      \
    X(onRoutingsChanged,                         (const std::vector<vov::Routing>&))                                   \
    X(onPhantomPowerChanged,                     (vov::SourceId, bool))                                                \
    X(onVelvaneChanged,                          (vov::SourceId, bool))                                                \
    X(onVelvaneModeChanged,                      (vov::SourceId, vov::VelvaneMode))                                    \
    X(onPeakwardEnabledChanged,                  (vov::SourceId, bool))                                                \
    X(onPadChanged,                              (vov::SourceId, bool))                                                \
    X(onFirmwareUpdateProgressChanged,           (vov::FirmwareSegment, vov::FirmwareUpdateProgress))                  \
    X(onMixerLevelChanged,                       (vov::MixId, vov::SourceId, const utils::Level&))                     \
    X(onMixerPanChanged,                         (vov::MixId, vov::SourceId, vov::PanPosition))                        \
    X(onMixerMuteChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerSoloChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerEffectiveMuteChanged,               (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixLevelChanged,                         (vov::MixId, const utils::Level&))                                    \
    X(onMixMuteChanged,                          (vov::MixId, bool))                                                   \
    X(onMixerSplitToMonoChanged,                 (vov::SourceId, bool))                                                \
    X(onMeterLevelsChanged,                      (const std::vector<vov::MeterLevel>&))                                \
    X(onDirectMonitorEnabledChanged,             (bool))                                                               \
    X(onDirectMonitorModeChanged,                (vov::DirectMonitorMode))                                             \
    X(onChannelLinkChanged,                      (vov::SourceId, bool))                                                \
    X(onVideoCallModeEnabledChanged,             (bool))                                                               \
    X(onPhantomPowerPersistChanged,              (bool))                                                               \
    X(onMainOutputLevelChanged,                  (const utils::Level&))                                                \
    X(onMainOutputMuteChanged,                   (bool))                                                               \
    X(onMainOutputDimChanged,                    (bool))                                                               \
    X(onMainOutputMonoChanged,                   (vov::ValueWithAvailability<vov::Enabled>))                           \
    X(onPowerModeChanged,                        (vov::PowerMode))                                                     \
    X(onSelectedInputChanged,                    (int))                                                                \
    X(onSplitToMonoChanged,                      (vov::DestinationId, bool))                                           \
    X(onOutputLevelChanged,                      (vov::DestinationId, const utils::Level&))                            \
    X(onOutputHardwareControlChanged,            (vov::DestinationId, bool))                                           \
    X(onHeadphoneMuteChanged,                    (vov::DestinationId, bool))                                           \
    X(onTalkbackDestinationsChanged,             (const std::vector<vov::MixId>&))                                     \
    X(onTalkbackSourceLevelChanged,              (vov::ValueWithRange<utils::Level>))                                  \
    X(onTalkbackActiveChanged,                   (bool))                                                               \
    X(onAlternateMonitorSwitchingEnabledChanged, (bool))                                                               \
    X(onActiveMonitorGroupChanged,               (vov::MonitorGroup))                                                  \
    X(onDigitalIoModeChanged,                    (vov::DigitalIoMode))                                                 \
    X(onMonitorGroupChanged,                     (vov::MonitorGroup, const std::vector<vov::MonitorGroupEntry>&))      \
    X(onLedBrightnessChanged,                    (vov::LedBrightness))                                                 \
    X(onLedSleepChanged,                         (vov::Enabled))                                                       \
    X(onInterfaceModeChanged,                    (const vov::ValueWithOptions<vov::InterfaceModeType>&))               \
    X(onOutputsChanged,                          (const std::vector<vov::Channel<vov::DestinationId>>&))               \
    X(onStreamingModeChanged,                    (vov::StreamingMode))                                                 \
    X(onExternalClockFollowChanged,              (vov::ValueWithAvailability<vov::Enabled>))
// clang-format on

namespace tamberly
{

// Whether an argument begins "--force-firmware-update", with or without a value.
bool forceFirmwareUpdateRequestedOnCommandLine();

class DeviceMediator : private Model::Listener,
                       private korvalund::ActionDispatcher::Listener,
                       public vov::DeviceListener,
                       public std::enable_shared_from_this<DeviceMediator>
{
public:
    using Seconds = std::chrono::duration<double>;

    static constexpr double deviceRestartTimeoutDuration = 30.0;

    // Without delays, real time on the message thread.
    static std::shared_ptr<DeviceMediator> create(
        Model& model, const korvalund::ActionDispatcher& dispatcher, std::shared_ptr<MediationDelays> delays = {});
    // Unregisters from the model, the bus and the held device. A restart still under way can
    // no longer complete: the restarting flag and the subtree it kept are cleared, so the next
    // mediator does not start frozen.
    ~DeviceMediator() override;

    DeviceMediator(const DeviceMediator&) = delete;
    DeviceMediator& operator=(const DeviceMediator&) = delete;

    // Whether the device is simulated is settled here, once, from the device layer.
    void setDevice(const vov::Device& device);
    void clearDevice();
    bool hasDevice() const { return device.has_value(); }
    std::optional<vov::Device> getDevice() const { return device; }
    bool isDeviceSimulated() const { return deviceKind == Model::DeviceKind::simulated; }

    void startMeteringAfterDelay(Seconds delay);
    void updateClockSyncAfterDelay(Seconds delay);
    // Runs on the message thread while the mediator lives; the delay is cut to whole
    // milliseconds.
    void callAsync(std::function<void(DeviceMediator&)> fn);
    void callAfterDelay(Seconds delay, std::function<void(DeviceMediator&)> fn);

    // Queues the change, then resets the device after the grace time (none for a simulated
    // device) and waits for it to come back.
    void withDeviceRestart(const std::function<void(vov::Device&)>& change);
    // A confirmation that arrives while a reset runs (a double click) is ignored: a second
    // restore and reset would hit a device that is already restarting.
    void performFactoryReset();
    bool isFactoryResetInProgress() const;

    // The device side of a raw-image update: stops metering, writes the image to the upgrade
    // segment and resets the device, waiting for none of them. Only an image that fits the
    // device (isUpdateCompatible, asked just before) is written; otherwise nothing is sent, the
    // update fails as not updated and the answer is false.
    bool performFirmwareUpdate(const Firmware& firmware);
    // Writes the image unless the device already runs its version (forcing skips that rule,
    // never the fit), then resets the device.
    void updateAndResetDevice(const Firmware& firmware);

    DeviceRestartConfirmationMediator& getRestartConfirmation() { return restartConfirmationMediator; }

    // Device events, on the device's thread: each copies its arguments and posts them to the
    // message thread, where they are written into the model.
#define TAMBERLY_DECLARE_MEDIATED_EVENT(name, parameterTypes) void name(VOV_PARAMETER_TYPES(parameterTypes)) override;
    TAMBERLY_MEDIATED_DEVICE_EVENTS(TAMBERLY_DECLARE_MEDIATED_EVENT)
#undef TAMBERLY_DECLARE_MEDIATED_EVENT

private:
    DeviceMediator(
        Model& model, const korvalund::ActionDispatcher& dispatcher, std::shared_ptr<MediationDelays> delays);
    void registerEverywhere();

    void onTamberlyDeviceConnected() override;
    void onDeviceIsRestartingChanged(const Model& model) override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void handleAction(const korvalund::Action& action) override;

    void completeDeviceRestart();
    void initiateDeviceRestart();
    void onRestartTimedOut();
    void settleClockSync();
    void dropDevice();
    // Units posted for an earlier device (or none) no longer match and are dropped.
    void startNewDeviceGeneration()
    {
        deviceGeneration.fetch_add(1);
    }

    // The message-thread side of each device event, specialised per callback.
    template <auto callback>
    struct EventHandler;
    template <auto callback, typename... Args>
    void postEvent(const Args&... args);

    // Device events that may wait for the next frame of a shown window (korvalund::FrameTurn), with
    // the number each was given as it came. An event that cannot wait first runs those that came
    // before it, so the events still run in the order the device sent them. Any thread; one mutex.
    struct FrameEvents
    {
        std::mutex mutex;
        std::deque<std::pair<std::uint64_t, std::function<void(DeviceMediator&)>>> waiting;
        std::uint64_t count = 0;
        bool isRunPosted = false;
    };
    void postAtNextFrame(std::function<void(DeviceMediator&)> event);
    // Any thread: the number the next event waiting for a frame will get.
    std::uint64_t countFrameEvents();
    void runFrameEventsBefore(std::uint64_t number);

    // The handlers of the actions, one per type or translation; defined beside handleAction.
    struct ActionHandlers;

    // Arms the count-in; when it ends, `start` runs with the device still shown.
    void armAutoGainCountIn(std::chrono::milliseconds delay, std::function<void(vov::Device&)> start);
    // Writes the preset's snapshot until the device matches it, a few times at most.
    void applyPresetState(std::shared_ptr<const DeviceState> state);

    void onAutoGainStarted(const vov::SourceId& channel);
    void onAutoGainFinished(const vov::SourceId& channel);
    // Whether a count-in was ever started here; a pending one is stopped either way.
    bool cancelAutoGainCountIn();
    // Phantom power and input type end whatever session a count-in started.
    void resetAutoGainCountIn();
    // False, with the update failed, when the image must not be written to the device.
    bool checkFirmwareFits(const Firmware& firmware);
    void uploadFirmware(const Firmware& firmware);
    // A task that holds the mediator weakly; replacing or destroying the handle stops it.
    std::unique_ptr<MediationDelays::Pending> schedule(Seconds delay, std::function<void(DeviceMediator&)> fn);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<MediationDelays> delays;
    std::optional<vov::Device> device;
    Model::DeviceKind deviceKind = Model::DeviceKind::physical;
    std::unique_ptr<MediationDelays::Pending> meteringStartTask;
    std::unique_ptr<MediationDelays::Pending> restartTimeoutTask;
    std::unique_ptr<MediationDelays::Pending> clockSyncTask;
    // Once a count-in has been started it stays "set" after firing: only cancelled or replaced.
    std::unique_ptr<MediationDelays::Pending> autoGainCountInTask;
    std::unique_ptr<MediationDelays::Pending> presetApplyTask;
    int presetApplyAttempts = 0;
    bool autoGainCountInStarted = false;
    bool multiAutoGainResultsShown = false;
    // Read on device threads when an event is posted, raised on the message thread whenever the
    // shown device changes.
    std::atomic<std::uint64_t> deviceGeneration { 0 };
    FrameEvents frameEvents;
    // One-shot calls, each removed when it has run.
    std::map<std::uint64_t, std::unique_ptr<MediationDelays::Pending>> delayedCalls;
    std::uint64_t nextDelayedCall = 0;
    DeviceRestartConfirmationMediator restartConfirmationMediator;
};

} // namespace tamberly
