// The device mediator's listener side: every device event is copied on the device's thread,
// posted to the message thread with a weak reference and the device generation it belongs to,
// and there written into the model.

#include "device/ChannelAvailability.h"

#include "korvalund/platform/ThreadCheck.h"
#include "device/DeviceMediator.h"
#include "device/DeviceSections.h"
#include "device/MixerSources.h"
#include "device/UpdateNeed.h"

#include "DeviceReads.h"

#include "model/actions/InputActions.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>

namespace tamberly
{

namespace
{

using SourceChannels = std::vector<vov::Channel<vov::SourceId>>;
using DestinationChannels = std::vector<vov::Channel<vov::DestinationId>>;

// After a change of sample rate, clock source or digital I/O mode, the clock's sync state is
// updated this much later instead of at once.
constexpr DeviceMediator::Seconds clockSyncDelayAfterChange { 3.0 };

// A failed read gives an empty list, just like a device without inputs, so callers go on with
// their update and have no error to handle. readOutputs does the same for outputs.
SourceChannels readInputs(const vov::Device& device)
{
    return deviceReads::valueOr(device.getInputs(), SourceChannels {});
}

DestinationChannels readOutputs(const vov::Device& device)
{
    return deviceReads::valueOr(device.getOutputs(), DestinationChannels {});
}

// The lists are handed in, so the three updates that concern inputs work from the same reading;
// the outputs serve the fourth.
void updateAllAvailability(
    const vov::Device& device, Model& model, const SourceChannels& inputs, const DestinationChannels& outputs)
{
    updateInputAvailability(device, model, inputs);
    updateRoutingSourceAvailability(device, model, inputs);
    updateMixerChannelAvailability(device, model, inputs);
    updateOutputAvailability(device, model, outputs);
}

} // namespace

// Events written straight into the model by one setter: X(callback, write), the write called with
// the model and the event's arguments.
// clang-format off
#define TAMBERLY_ONE_WRITE_DEVICE_EVENTS(X)                                                                            \
    X(onPreampGainChanged,                       &Model::setPreampGain)                                                \
    X(onPreampGainRangeChanged,                  &Model::setPreampGainRange)                                           \
    X(onImpedanceChanged,                        &Model::setImpedance)                                                 \
    X(onHighPassFilterEnabledChanged,            &Model::setHighPassFilterEnabled)                                     \
    X(onHardwareInsertEnabledChanged,            &Model::setInsertEnabled)                                             \
    X(onConsoleChanged,                          &Model::setConsole)                                                   \
    X(onDriveChanged,                            &Model::setDrive)                                                     \
    X(onLineBoostChanged,                        &Model::setLineBoost)                                                 \
    X(onAutoGainTargetLevelChanged,              &Model::setAutoGainTargetLevel)                                       \
    X(onVelvaneChanged,                          &Model::setVelvane)                                                   \
    X(onVelvaneModeChanged,                      &Model::setVelvaneMode)                                               \
    X(onPeakwardEnabledChanged,                  &Model::setPeakward)                                                  \
    X(onPadChanged,                              &Model::setPad)                                                       \
    X(onChannelLinkChanged,                      &Model::setLinked)                                                    \
    X(onMixerLevelChanged,                       &Model::setMixerLevelForSource)                                       \
    X(onMixerPanChanged,                         &Model::setMixerPanForSource)                                         \
    X(onMixerMuteChanged,                        &Model::setMixerMuteForSource)                                        \
    X(onMixerSoloChanged,                        &Model::setMixerSoloForSource)                                        \
    X(onMixerEffectiveMuteChanged,               &Model::setMixerEffectiveMuteForSource)                               \
    X(onMixLevelChanged,                         &Model::setMixLevel)                                                  \
    X(onMixMuteChanged,                          &Model::setMixMute)                                                   \
    X(onDirectMonitorEnabledChanged,             &Model::setDirectMonitorEnabled)                                      \
    X(onDirectMonitorModeChanged,                &Model::setDirectMonitorMode)                                         \
    X(onVideoCallModeEnabledChanged,             &Model::setVideoCallModeEnabled)                                      \
    X(onPhantomPowerPersistChanged,              &Model::setPhantomPowerPersist)                                       \
    X(onMainOutputLevelChanged,                  &Model::setMainOutputsLevel)                                          \
    X(onMainOutputMuteChanged,                   &Model::setMainOutputsMuted)                                          \
    X(onMainOutputDimChanged,                    &Model::setMainOutputsDimmed)                                         \
    X(onMainOutputMonoChanged,                   &Model::setMainOutputMono)                                            \
    X(onPowerModeChanged,                        [](Model& model, vov::PowerMode mode)                                 \
                                                 { model.setPowerMode(DevicePowerMode::fromVovPowerMode(mode)); })     \
    X(onSplitToMonoChanged,                      &Model::setSplitToMono)                                               \
    X(onOutputLevelChanged,                      &Model::setOutputLevel)                                               \
    X(onOutputHardwareControlChanged,            &Model::setOutputHardwareControlled)                                  \
    X(onHeadphoneMuteChanged,                    &Model::setHeadphoneMute)                                             \
    X(onTalkbackSourceLevelChanged,              [](Model& model, const vov::ValueWithRange<utils::Level>& level)      \
                                                 { model.setTalkbackSourceLevel(level.value); })                       \
    X(onTalkbackActiveChanged,                   &Model::setTalkbackActive)                                            \
    X(onAlternateMonitorSwitchingEnabledChanged, &Model::setMonitorSwitchingEnabled)                                   \
    X(onActiveMonitorGroupChanged,               &Model::setActiveMonitorGroup)                                        \
    X(onMonitorGroupChanged,                     &Model::setMonitorGroupChannels)                                      \
    X(onLedBrightnessChanged,                    &Model::setLedBrightness)                                             \
    X(onLedSleepChanged,                         &Model::setLedSleep)                                                  \
    X(onInterfaceModeChanged,                    [](Model& model, const vov::ValueWithOptions<vov::InterfaceModeType>& mode) \
                                                 { model.setInterfaceMode(mode.value); })                              \
    X(onExternalClockFollowChanged,              &Model::setExternalClockFollow)
// clang-format on

#define TAMBERLY_ONE_WRITE_EVENT_HANDLER(callback, write)                                                              \
    template <>                                                                                                        \
    struct DeviceMediator::EventHandler<&vov::DeviceListener::callback>                                                \
    {                                                                                                                  \
        template <typename... Args>                                                                                    \
        static void apply(DeviceMediator& self, const Args&... args)                                                   \
        {                                                                                                              \
            std::invoke(write, self.model, args...);                                                                   \
        }                                                                                                              \
    };
// Turns a table row into an EventHandler specialisation. std::invoke takes a setter of the model
// as well as a lambda, so a row needs a lambda just where the event's value has to be converted or
// unpacked first, as for the power mode. The specialisations have to stand before the posting
// functions at the end, which instantiate EventHandler for these callbacks.
TAMBERLY_ONE_WRITE_DEVICE_EVENTS(TAMBERLY_ONE_WRITE_EVENT_HANDLER)
#undef TAMBERLY_ONE_WRITE_EVENT_HANDLER

// Events with more than one effect.

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onDeviceStateChanged>
{
    // Decided on the device's thread: initialising and operational are never posted.
    static bool shouldPost(vov::DeviceState state) { return state == vov::DeviceState::error; }
    // The state is not looked at, because shouldPost has let nothing but error through.
    static void apply(DeviceMediator& self, vov::DeviceState) { makeFirmwareUpdateAvailable(self.model); }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onSampleRateChanged>
{
    static void apply(DeviceMediator& self, utils::Hertz rate)
    {
        if (! self.device)
            return;
        const auto productId = self.model.getProductId();
        // Without a product id the event is dropped whole, the rate included: whether the mixer is
        // available depends on product and rate together.
        if (! productId)
            return;
        const auto inputs = readInputs(*self.device);
        const auto outputs = readOutputs(*self.device);
        // The rate is in the model before the availability updates receive that model, so whatever
        // they read from it belongs to the new rate.
        self.model.setSampleRate(rate);
        updateAllAvailability(*self.device, self.model, inputs, outputs);
        self.model.setMixerAvailable(isMixerAvailableAt(*productId, rate));
        self.updateClockSyncAfterDelay(clockSyncDelayAfterChange);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onClockSourceChanged>
{
    static void apply(DeviceMediator& self, const vov::Clock& clock)
    {
        self.model.setClockSource(clock.id);
        // The event tells which clock is in use, not whether the device has locked to it, so the
        // sync state is left for later.
        self.updateClockSyncAfterDelay(clockSyncDelayAfterChange);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onFirmwareUpdateFailed>
{
    static void apply(DeviceMediator& self, const vov::FirmwareSegment&, const utils::Error&)
    {
        using Reason = firmwareUpdate::Failed::Reason;
        // The reason depends on whether a device is present when the failure is handled: with one,
        // the update did not take; with none, the device did not come back. The segment and the
        // error play no part.
        self.model.setFirmwareUpdateStatus(
            firmwareUpdate::Failed { self.device ? Reason::DidNotUpdate : Reason::DidNotReconnect });
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onAutoGainInProgressChanged>
{
    static void apply(DeviceMediator& self, const vov::SourceId& channel, bool inProgress)
    {
        if (! self.device)
            return;
        // Cancelled, not reset: the device has reported by itself, so a waiting start is dropped,
        // but the session has to survive for the start or finish that is recorded next.
        self.cancelAutoGainCountIn();
        if (inProgress)
            self.onAutoGainStarted(channel);
        else
            self.onAutoGainFinished(channel);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onMultiAutoGainStateChanged>
{
    static void apply(DeviceMediator& self, vov::MultiAutoGainState state)
    {
        self.cancelAutoGainCountIn();
        switch (state)
        {
            case vov::MultiAutoGainState::idle:
            {
                // Idle can mean an abandoned selection or run, whose session is cleared, or the
                // end of a run whose results are on show, whose session has to stay. The flag
                // tells them apart: inProgress then idle clears the session, while inProgress,
                // showResult, idle keeps it. A single-trigger session is not touched.
                const auto session = self.model.getAutoGainState();
                if (session && std::holds_alternative<MultiSelectAutoGain>(*session)
                    && ! self.multiAutoGainResultsShown)
                    self.model.clearAutoGainSession();
                break;
            }
            case vov::MultiAutoGainState::selection:
                self.model.startMultiSelectAutoGainSession();
                break;
            case vov::MultiAutoGainState::inProgress:
                // A new run takes back the mark of the previous one; otherwise going idle without
                // results would leave its session standing.
                self.multiAutoGainResultsShown = false;
                break;
            case vov::MultiAutoGainState::showResult:
                self.multiAutoGainResultsShown = true;
                break;
        }
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onMultiAutoGainChannelsChanged>
{
    static void apply(DeviceMediator& self, const std::vector<vov::SourceId>& channels)
    {
        if (! self.device)
            return;
        self.cancelAutoGainCountIn();
        // The device is asked for its state now, as the event carries the channels alone. Outside
        // selection, or when the read fails, the list is ignored, so channels already counting in
        // or running are not put back to selected or deselected.
        const auto state = deviceReads::valueOf(self.device->getMultiAutoGainState());
        if (state != vov::MultiAutoGainState::selection)
            return;
        for (const auto& input : self.model.getChannelsWhichSupportAutoGain())
        {
            // The event carries the full selection, so channels missing from it have to be
            // deselected. With 1, 2 and 3 supporting auto gain and a list of 1 and 3, the model
            // gets select, deselect, select.
            const bool selected = std::find(channels.begin(), channels.end(), input.id) != channels.end();
            self.model.applyAutoGainEvent(input.id, selected ? AutoGainEvent::select : AutoGainEvent::deselect);
        }
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onInputTypeChanged>
{
    static void apply(DeviceMediator& self, const vov::SourceId& source, const vov::InputType& type)
    {
        const auto mode = InputChannel::vovInputTypeToMode(type);
        if (! mode)
            return;
        // A new input type ends a count-in, session included. A type without a matching mode has
        // returned above and leaves both the count-in and the model alone.
        self.resetAutoGainCountIn();
        self.model.setInputMode(source, *mode);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onPhantomPowerChanged>
{
    static void apply(DeviceMediator& self, const vov::SourceId& source, bool on)
    {
        // Switching phantom power in either direction ends a count-in in the same way, before the
        // new value is written.
        self.resetAutoGainCountIn();
        self.model.setPhantomPower(source, on);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onRoutingsChanged>
{
    static void apply(DeviceMediator& self, const std::vector<vov::Routing>& routings)
    {
        if (! self.device)
            return;
        const auto inputs = readInputs(*self.device);
        const auto outputs = readOutputs(*self.device);
        // The model keeps just the routings a user can configure, filtered by the channels the
        // device has now, the output groups and whether mixer sources can be routed.
        self.model.setRoutings(findUserConfigurableRoutings(Routing::fromVovRoutings(routings), inputs, outputs,
            self.model.getOutputGroups(), self.model.hasRoutableMixerSources()));
        // Counted from the unfiltered routings: the mixer destinations that no routing has taken
        // yet are the channels that can still be added.
        self.model.setNumMixerChannelsRemaining(
            static_cast<int>(getUnassignedMixerDestinations(routings, outputs).size()));
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onFirmwareUpdateProgressChanged>
{
    static void apply(
        DeviceMediator& self, const vov::FirmwareSegment& segment, const vov::FirmwareUpdateProgress& progress)
    {
        // Progress is logged when the application itself runs the update and ignored otherwise.
        // The model's update status is not changed here.
        if (self.model.getFirmwareUpdateHandler() != FirmwareUpdate::Handler::app)
            return;
        juce::Logger::writeToLog(
            "Firmware update: " + juce::String(segment.name) + " progress: " + juce::String(progress.percent()) + "%");
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onMixerSplitToMonoChanged>
{
    // The device keeps the setting per source, the model per mix and source.
    static void apply(DeviceMediator& self, const vov::SourceId& source, bool on)
    {
        // One report therefore becomes one write for each mix, all with the same source and value.
        for (const auto& mix : self.model.getMixes())
            self.model.setMixerSplitToMonoForSource(mix.id, source, on);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onMeterLevelsChanged>
{
    // Readings come at the device's own rate and show at the next frame anyway: each waits for
    // that frame rather than waking the message thread in a turn of its own.
    static constexpr bool waitsForFrame = true;

    // Readings never enter the model: they travel as actions to the meters.
    static void apply(DeviceMediator& self, std::vector<vov::MeterLevel> levels)
    {
        // The levels are taken by value and moved on, so the readings are not copied again here.
        auto action = std::make_unique<actions::UpdateMeterLevels>(std::move(levels));
        // Marks the readings as coming from the application and not from something the user did;
        // it has to be set before the action is moved into the dispatcher.
        action->origin = ActionOrigin::application;
        self.dispatcher.dispatch(std::move(action));
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onSelectedInputChanged>
{
    // The device counts in its own input list, as the snapshot does.
    static void apply(DeviceMediator& self, int index)
    {
        if (! self.device)
            return;
        // An index without a matching input leaves the selection as it was.
        if (const auto input = findInputAtIndex(*self.device, index))
            self.model.setSelectedInputChannel(*input);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onTalkbackDestinationsChanged>
{
    static void apply(DeviceMediator& self, const std::vector<vov::MixId>& mixes)
    {
        // The model's list is kept and just its flags are worked out anew, so a destination
        // missing from the event is switched off. With A, B and C in the model and an event naming
        // B, B ends up routed and A and C do not. A mix the model does not list is passed over.
        auto destinations = self.model.getTalkbackDestinations();
        for (auto& destination : destinations)
            destination.isRouted = std::find(mixes.begin(), mixes.end(), destination.id) != mixes.end();
        self.model.setTalkbackDestinations(destinations);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onDigitalIoModeChanged>
{
    static void apply(DeviceMediator& self, vov::DigitalIoMode mode)
    {
        if (! self.device)
            return;
        const auto inputs = readInputs(*self.device);
        const auto outputs = readOutputs(*self.device);
        // As with the sample rate, the mode is in the model before the availability updates run; a
        // change of mode concerns inputs and outputs alike, so all four are run.
        self.model.setDigitalIoMode(mode);
        updateAllAvailability(*self.device, self.model, inputs, outputs);
        self.updateClockSyncAfterDelay(clockSyncDelayAfterChange);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onOutputsChanged>
{
    static void apply(DeviceMediator& self, const DestinationChannels& outputs)
    {
        if (self.device)
            updateOutputAvailability(*self.device, self.model, outputs);
    }
};

template <>
struct DeviceMediator::EventHandler<&vov::DeviceListener::onStreamingModeChanged>
{
    static void apply(DeviceMediator& self, vov::StreamingMode mode)
    {
        if (! self.device)
            return;
        const auto inputs = readInputs(*self.device);
        self.model.setStreamingMode(mode);
        updateMixerChannelAvailability(*self.device, self.model, inputs);
        // The fixed name of the Loopback mix follows the mode: with streaming off it reads USB
        // inputs 3 - 4, with any other mode USB inputs 1 - 2. Without a mix of that name, this
        // step is skipped.
        if (const auto loopback = self.model.getMix(juce::String("Loopback")))
            self.model.setMixFixedRoutingName(
                loopback->id, mode == vov::StreamingMode::off ? "USB inputs 3 - 4" : "USB inputs 1 - 2");
    }
};

// Drops the waiting start and leaves the session alone. The result is the flag set by
// armAutoGainCountIn, which resetAutoGainCountIn uses to decide about the session.
bool DeviceMediator::cancelAutoGainCountIn()
{
    autoGainCountInTask.reset();
    return autoGainCountInStarted;
}

// For changes that make the count-in pointless: the waiting start is dropped, and the session
// opened for it is cleared as well. Where the device has taken over, cancelAutoGainCountIn is
// called instead, as the session is still needed.
void DeviceMediator::resetAutoGainCountIn()
{
    if (cancelAutoGainCountIn())
        model.clearAutoGainSession();
}

// Makes sure that a session of the right kind exists before the start is recorded in it. The
// device is read without a check here, so callers have to make sure that one is shown.
void DeviceMediator::onAutoGainStarted(const vov::SourceId& channel)
{
    // A repeated report for a channel already running changes nothing.
    if (model.getAutoGainState(channel) == AutoGainState::inProgress)
        return;
    const auto session = model.getAutoGainState();
    const auto multiState = deviceReads::valueOf(device->getMultiAutoGainState());
    // The device decides which kind of run this is. A state that cannot be read is treated like
    // idle, as a single-trigger run.
    if (multiState && *multiState != vov::MultiAutoGainState::idle)
    {
        const auto* multi = session ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr;
        // A new session is opened when there is none, when it is of the other kind, or when the
        // earlier run is already resolved; a running one is kept, so that further channels join
        // it. The null test comes first because it also covers the missing session, which must not
        // be dereferenced.
        if (multi == nullptr || isResolved(*session))
            model.startMultiSelectAutoGainSession();
    }
    else if (! session || ! std::holds_alternative<SingleTriggerAutoGain>(*session))
    {
        // A single-trigger session that is already there, such as the one opened for a count-in,
        // is kept with its linked partner.
        model.startSingleTriggerAutoGainSession({ channel }, AutoGainState::inProgress);
    }
    model.applyAutoGainEvent(channel, AutoGainEvent::start);
}

void DeviceMediator::onAutoGainFinished(const vov::SourceId& channel)
{
    // Without a session there is nothing to record the result in, so the device is not asked for
    // it.
    if (! model.getAutoGainState())
        return;
    // A result that cannot be read counts as a cancelled run.
    const auto result
        = deviceReads::valueOr(device->getAutoGainResultForChannel(channel), vov::AutoGainResult::cancelled);
    // The device's five results come down to three events: the two kinds of failure count as one,
    // and so do the two kinds of cancellation.
    switch (result)
    {
        case vov::AutoGainResult::succeeded:
            model.applyAutoGainEvent(channel, AutoGainEvent::succeed);
            break;
        case vov::AutoGainResult::failed:
        case vov::AutoGainResult::failedOther:
            model.applyAutoGainEvent(channel, AutoGainEvent::fail);
            break;
        case vov::AutoGainResult::cancelled:
        case vov::AutoGainResult::cancelledOther:
            model.applyAutoGainEvent(channel, AutoGainEvent::cancel);
            break;
    }
}

void DeviceMediator::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // With the session gone, its results are no longer on show. Taking the mark back here lets a
    // later idle clear the next session.
    if (! model.getAutoGainState())
        multiAutoGainResultsShown = false;
}

// Runs on the thread that delivers the event and does no more there than filter, copy and hand
// over. The requires tests let a handler add shouldPost or waitsForFrame when it needs them; one
// without them is posted in the ordinary way.
template <auto callback, typename... Args>
void DeviceMediator::postEvent(const Args&... args)
{
    if constexpr (requires { EventHandler<callback>::shouldPost(args...); })
        if (! EventHandler<callback>::shouldPost(args...))
            return;

    // The copies stay valid however long the message thread takes; the generation tells a unit of
    // an earlier device, which must not write into the one shown now. Each is applied once, and
    // hands its copies on: a frame's readings are copied once on their way to the meters.
    auto apply = [generation = deviceGeneration.load(), ... copies = args](DeviceMediator& self) mutable
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Compared when the unit runs, not when it is posted, since the shown device can change in
        // between. An event posted under generation 4 and run under 5 is dropped.
        if (self.deviceGeneration.load() == generation)
            EventHandler<callback>::apply(self, std::move(copies)...);
    };
    // It is enough that the handler declares waitsForFrame; the value is not looked at, so setting
    // it to false would not bring back the ordinary way.
    if constexpr (requires { EventHandler<callback>::waitsForFrame; })
        postAtNextFrame(std::move(apply));
    else
        callAsync(
            [before = countFrameEvents(), apply = std::move(apply)](DeviceMediator& self) mutable
            {
                // The count is taken while posting, so it covers the frame events that were
                // waiting ahead of this one. They are run first, which keeps the device's order: a
                // meter reading that came before a gain change is still applied before it,
                // although it was waiting for a frame.
                self.runFrameEventsBefore(before);
                apply(self);
            });
}

// Defines the listener method for an event in the list; it does nothing but pass its arguments to
// postEvent, with the method itself as the key that selects the EventHandler.
#define TAMBERLY_POST_MEDIATED_EVENT(name, parameterTypes)                                                             \
    void DeviceMediator::name(VOV_NAMED_PARAMETERS(parameterTypes))                                                    \
    {                                                                                                                  \
        postEvent<&vov::DeviceListener::name>(VOV_ARGUMENT_NAMES(parameterTypes));                                     \
    }
TAMBERLY_MEDIATED_DEVICE_EVENTS(TAMBERLY_POST_MEDIATED_EVENT)
#undef TAMBERLY_POST_MEDIATED_EVENT

} // namespace tamberly
