/*
 * Sends actions through the dispatcher and checks what follows: the calls a device receives, what
 * the model holds and which further actions the bus carries. The action tests show a scripted
 * device through the mediator, let posted messages and queued writes finish, then compare the call
 * log as text, so order and stray calls count too. The snapshot tests write a whole device state,
 * either to a simulated device whose state can be read back or to a scripted one connected without
 * a mediator. Delays are fired by hand by their length, and the number returned tells how many
 * were waiting.
 */
#include "DeviceListenerRecorder.h"
#include "ShownDeviceFixture.h"

#include "device/DeviceStateReader.h"
#include "device/DeviceStateWriter.h"

#include "model/actions/AnalyticsActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PresetActions.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace deviceActionTests
{

namespace
{

using namespace std::chrono_literals;
using mediationkit::ScriptedDevice;

// 0x80 is 128 in decimal, which is how the source appears in the expected call texts below.
constexpr vov::SourceId preamp { 0x80 };
constexpr vov::MixId mix { 1 };

// The second argument sets the level that counts as silence, so the values compared here are built
// with the same floor throughout.
utils::Level decibels(double value)
{
    return utils::Level::fromDecibels(value, utils::minusInfinityDecibels);
}

// What the bus carried besides the action the test sent, by name, with the origin and, for an
// analytics event, its name and segments.
class BusLog : private korvalund::ActionDispatcher::Listener
{
public:
    // The dispatcher is copied into the member, and the listener is registered on that copy. The
    // tests therefore rely on a copy serving the same bus as the dispatcher they send with.
    explicit BusLog(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    // Must be removed before the log goes, because the bus would otherwise keep calling a
    // destroyed listener.
    ~BusLog() override { dispatcher.removeListener(*this); }

    std::vector<std::string> entries;
    std::vector<korvalund::analytics::CountlyEvent> events;
    // Filled for SendEvent only. It matches events index by index only as long as no
    // SendSingleFireEvent was logged, since that one adds an event without an origin.
    std::vector<std::optional<ActionOrigin>> eventOrigins;

    std::size_t count(const std::string& name) const
    {
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), name));
    }

private:
    // Action types outside this chain leave no entry, which is what lets a test compare entries
    // with an exact list. Sending SetClockSource, for instance, logs nothing itself, so a
    // following dialog is the single entry. A dialog's entry includes its message, so an empty
    // message reads ShowConfirmationDialog("").
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* event = action.to<actions::analytics::SendEvent>())
        {
            events.push_back(event->event);
            eventOrigins.push_back(event->origin);
            entries.push_back("SendEvent");
        }
        else if (const auto* single = action.to<actions::analytics::SendSingleFireEvent>())
        {
            events.push_back(single->event);
            entries.push_back("SendSingleFireEvent");
        }
        else if (const auto* dialog = action.to<actions::deviceRestart::ShowConfirmationDialog>())
            entries.push_back("ShowConfirmationDialog(\"" + dialog->message.toStdString() + "\")");
        else if (action.to<actions::SetCustomNames>() != nullptr)
            entries.push_back("SetCustomNames");
        else if (action.to<actions::ClearCustomNames>() != nullptr)
            entries.push_back("ClearCustomNames");
        else if (action.to<actions::SetMixerChannelHidden>() != nullptr)
            entries.push_back("SetMixerChannelHidden");
        else if (action.to<actions::SetMixColour>() != nullptr)
            entries.push_back("SetMixColour");
    }

    korvalund::ActionDispatcher dispatcher;
};

class DeviceActions : public showndevicefixture::ShownDevice
{
protected:
    // The action is built in place from the arguments and may be handled on a later turn of the
    // message loop. The second drain gives messages posted during the first one a turn as well.
    template <typename ActionType, typename... Args>
    void send(Args&&... args)
    {
        dispatcher.dispatch<ActionType>(std::forward<Args>(args)...);
        testsupport::drainMessageLoop();
        testsupport::drainMessageLoop();
    }

    // Writes are queued and not awaited; the sequencer answers this read after them. The reads of
    // the product, which only mark the queue, are left out.
    std::vector<std::string> callsAfterQueued(const ScriptedDevice& device) const
    {
        waitUntilPosted(*scriptedHandle);
        // The log is copied and not cleared, so a later call returns the earlier entries again
        // unless the test clears the log in between.
        auto log = device.getCallLog();
        std::erase(log, "getProductId()");
        return log;
    }

    // Built from the dispatcher of the base fixture, which exists before any member of this class
    // and outlives it.
    BusLog bus { dispatcher };
};

// One action and the single call it should cause. A factory is kept in place of the action,
// because the same row is sent twice: once with a device and once without.
struct Row
{
    std::function<std::unique_ptr<korvalund::Action>()> make;
    std::string call;
};

// Actions neither copy nor move: each row makes a fresh one.
template <typename ActionType, typename... Args>
Row row(std::string call, Args... arguments)
{
    // The arguments are captured by value, so the factory stays valid after this function returns
    // and can be run repeatedly.
    return Row { [=] { return std::unique_ptr<korvalund::Action>(std::make_unique<ActionType>(arguments...)); },
        std::move(call) };
}

// Covers three situations in turn: each action with a device shown, actions that must not reach
// the device, and the same actions once the device has been cleared.
TEST_F(DeviceActions, EachTranslationMakesExactlyOneConvertedCall)
{
    auto& device = showZeqWithScriptedEvents();
    using namespace actions;
    // The text shows the converted arguments: SetPreampGain with source 0x80 and 20 dB must become
    // setPreampGainForChannel(128, 20 dB), and destination 0x8C appears as 140. Where the text
    // holds an underscore, the log does not print the value, so that row proves the call and its
    // other arguments but not that one. Enum values go through a cast to int, so the text follows
    // the enum if its numbering changes.
    const std::vector<Row> rows {
        row<SetPhantomPower>("setPhantomPowerForChannel(128, true)", preamp, true),
        row<SetHighPassFilter>("setHighPassFilterEnabledForChannel(128, true)", preamp, true),
        row<SetInsert>("setHardwareInsertEnabledForChannel(128, false)", preamp, false),
        row<SetVelvane>("setVelvaneForChannel(128, true)", preamp, true),
        row<SetVelvaneMode>("setVelvaneModeForChannel(128, 1)", preamp, vov::VelvaneMode::presenceAndDrive),
        row<SetChannelLink>("setLinkForChannel(128, true)", preamp, true),
        row<SetPeakward>("setPeakwardEnabledForChannel(128, true)", preamp, true),
        row<SetInputMode>("setInputTypeForChannel(128, "
                + std::to_string(static_cast<int>(InputChannel::toInputType(InputChannel::Mode::inst))) + ")",
            preamp, InputChannel::Mode::inst),
        row<SetPad>("setPadForChannel(128, true)", preamp, true),
        row<SetPreampGain>("setPreampGainForChannel(128, 20 dB)", preamp, decibels(20)),
        row<EnterMultiAutoGainSelectionMode>("enterMultiAutoGainSelectState()"),
        row<SetSelectedMultiAutoGainChannels>("setSelectedMultiAutoGainChannels(_)", std::vector { preamp }),
        row<RetryMultiAutoGain>("startMultiAutoGainForChannels(_)", std::vector { preamp }),
        row<SetMixerLevel>("setMixerLevel(1, 128, -6 dB)", mix, preamp, decibels(-6)),
        row<SetMixerMute>("setMixerMute(1, 128, true)", mix, preamp, Mute(true)),
        row<SetMixerSolo>("setMixerSolo(1, 128, false)", mix, preamp, Solo(false)),
        row<SetMixerPan>("setMixerPan(1, 128, _)", mix, preamp, vov::PanPosition {}),
        row<SetMixLevel>("setMixLevel(1, -3 dB)", mix, decibels(-3)),
        row<SetMixMute>("setMixMute(1, true)", mix, Mute(true)),
        row<SetDirectMonitorEnabled>("setDirectMonitorEnabled(true)", true),
        row<SetDirectMonitorMode>(
            "setDirectMonitorMode(" + std::to_string(static_cast<int>(vov::DirectMonitorMode::stereo)) + ")",
            vov::DirectMonitorMode::stereo),
        row<SetVideoCallModeEnabled>("setVideoCallModeEnabled(true)", true),
        row<SetHeadphoneMute>("setHeadphoneMute(140, true)", vov::DestinationId { 0x8C }, true),
        row<SetMainOutputLevel>("setMainOutputLevel(-10 dB)", decibels(-10)),
        row<SetMainOutputMute>("setMainOutputMute(true)", true),
        row<SetMainOutputDim>("setMainOutputDim(true)", true),
        row<SetMainOutputMono>("setMainOutputMonoEnabled(_)", true),
        row<SetTalkbackActive>("setTalkbackIsActive(true)", true),
        row<SetTalkbackSourceLevel>("setTalkbackSourceLevel(-12 dB)", decibels(-12)),
        row<SetActiveMonitorGroup>("setActiveMonitorGroup(1)", vov::MonitorGroup::alternate),
        row<SetPhantomPowerPersistEnabled>("setPhantomPowerPersist(true)", true),
        row<SetLedBrightness>("setLedBrightness(" + std::to_string(static_cast<int>(vov::LedBrightness::low)) + ")",
            vov::LedBrightness::low),
        row<SetLedSleep>("setLedSleep(_)", true),
        row<SetGainLumbrelColour>("setGainLumbrelColour(1, _)", GainLumbrelState::good, GainLumbrelColour::amber),
        row<SetImpedance>(
            "setImpedanceForChannel(128, " + std::to_string(static_cast<int>(vov::ImpedanceMode::high)) + ")", preamp,
            vov::ImpedanceMode::high),
        row<SetLineBoost>("setLineBoostForChannel(128, 6 dB)", preamp, utils::Decibels(6.0)),
        row<SetConsoleEnabled>("setConsoleEnabledForChannel(128, _)", preamp, true),
        row<SetConsoleAmount>("setConsoleAmountForChannel(128, 42)", preamp, 42),
        row<SetDriveEnabled>("setDriveEnabledForChannel(128, _)", preamp, true),
        row<SetDriveAmount>("setDriveAmountForChannel(128, 3)", preamp, 3),
        row<SetMonitorSwitchingEnabled>("enableAlternateMonitorSwitching(true)", true),
        row<SetAutoGainTargetLevel>("setAutoGainTargetLevel(-18 dB)", decibels(-18)),
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.call);
        // Starting each row from an empty log makes the comparison below strict: a missing call, a
        // second call or one left over from the previous row all fail.
        device.clearCallLog();
        dispatcher.dispatch(r.make());
        testsupport::drainMessageLoop();
        testsupport::drainMessageLoop();
        EXPECT_EQ(callsAfterQueued(device), std::vector { r.call });
    }

    // Custom names and the mix colour stay in the model.
    device.clearCallLog();
    // These three share one check of the log, so a call from any of them would show.
    send<SetMonoCustomName>(preamp, "Analogue 1", "Vox");
    send<ClearCustomNames>();
    send<SetMixColour>(firstMix(), MixColour::teal);
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> {});
    EXPECT_EQ(model.getMixColour(firstMix()), MixColour::teal);

    // Without a device nothing is called and nothing changes.
    mediator->clearDevice();
    // The rows are only dispatched here; the drains inside the send below run whatever they
    // posted. The log was found empty just before, so it needs no clearing, and any call seen at
    // the end comes from this part.
    for (const auto& r : rows)
        dispatcher.dispatch(r.make());
    send<SetAutoGainCountIn>(AutoGainCountIn::tenSeconds);
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> {});
}

// Runs once without an origin and once with one, to show that the analytics event takes over
// whatever the action carried, including nothing.
TEST_F(DeviceActions, AMixColourIsReportedWithTheActionsOrigin)
{
    showZeqWithScriptedEvents();
    for (const auto origin : { std::optional<ActionOrigin> {}, std::optional { ActionOrigin::application } })
    {
        // Built by hand and not through send, because the origin has to be set on the action
        // before it is dispatched.
        auto action = std::make_unique<actions::SetMixColour>(firstMix(), MixColour::purple);
        action->origin = origin;
        dispatcher.dispatch(std::move(action));
        testsupport::drainMessageLoop();
        testsupport::drainMessageLoop();
        // Stops the test here, since taking the last element of an empty vector is undefined.
        // Events pile up over both passes, so the last one is the current one; a stale event from
        // the first pass has no origin and would fail the second.
        ASSERT_FALSE(bus.events.empty());
        EXPECT_EQ(bus.eventOrigins.back(), origin);
        const auto& event = bus.events.back();
        EXPECT_EQ(event.getName(), "mix-colour-changed");
        // The size must be certain before the segments are read by index. For the first segment
        // only the key is compared, so its value may depend on the device.
        ASSERT_EQ(event.getSegmentation().size(), 3u);
        EXPECT_EQ(event.getSegmentation()[0].first, "sku");
        EXPECT_EQ(event.getSegmentation()[1], (korvalund::analytics::CountlyEvent::Segment { "mix", "Mix A" }));
        EXPECT_EQ(event.getSegmentation()[2], (korvalund::analytics::CountlyEvent::Segment { "colour", "purple" }));
    }
}

// Follows one setting through its stages: the request only asks, the consent writes, and the delay
// after it resets the device.
TEST_F(DeviceActions, ARestartSettingWaitsForTheUsersConsentThenRestartsAfterTheGrace)
{
    auto& device = showZeqWithScriptedEvents();
    device.clearCallLog();
    // At this point the setting is held back: the dialog is on the bus and the device has received
    // nothing.
    send<actions::SetDigitalIoMode>(vov::DigitalIoMode::coaxialSpdif);
    EXPECT_EQ(bus.entries, std::vector<std::string> { "ShowConfirmationDialog(\"\")" });
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> {});

    send<actions::deviceRestart::Confirm>();
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> { "setDigitalIoConfig(0)" });
    // Firing returns 1 only if exactly one delay of this length was waiting. The log still holds
    // the write from the step before, so the next comparison also proves that the reset comes
    // after it and that the setting is not written twice.
    EXPECT_EQ(delays->fire(4000ms), 1) << "the restart waits four seconds for hardware";
    EXPECT_EQ(callsAfterQueued(device), (std::vector<std::string> { "setDigitalIoConfig(0)", "reset()" }));
    EXPECT_TRUE(model.getDeviceIsRestarting());
}

// Two conditions must hold together for the dialog: following is on, and the chosen clock has the
// exact name "Internal".
TEST_F(DeviceActions, OnlyLeavingAFollowedClockForInternalAsksForARestart)
{
    auto& device = showZeqWithScriptedEvents();
    const vov::Clock internal { vov::Clock::Id { 1 }, "Internal", {} };
    const vov::Clock lowerCase { vov::Clock::Id { 1 }, "internal", {} };
    struct Case
    {
        bool follow;
        vov::Clock clock;
        bool prompts;
    };
    // All three clocks have id 1, so the id cannot be what decides. The second case differs from
    // the first only in the case of one letter, the third only in the follow switch.
    const Case cases[] = { { true, internal, true }, { true, lowerCase, false }, { false, internal, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clock.name + (c.follow ? " follow on" : " follow off"));
        model.setExternalClockFollow({ vov::Enabled { c.follow }, vov::Available { true } });
        device.clearCallLog();
        bus.entries.clear();
        send<actions::SetClockSource>(c.clock);
        EXPECT_EQ(bus.count("ShowConfirmationDialog(\"\")"), c.prompts ? 1u : 0u);
        // The dialog and the write exclude each other: a prompting change waits without touching
        // the device, any other is written at once as setClockSource(1).
        EXPECT_EQ(callsAfterQueued(device),
            c.prompts ? std::vector<std::string> {} : std::vector<std::string> { "setClockSource(1)" });
        // Drops a setting that still waits for consent, so the next case starts without one.
        send<actions::deviceRestart::Cancel>();
    }
}

// Goes through a session the device started, then one started by the application with a count-in,
// because cancelling and phantom power act differently before and after the first count-in.
TEST_F(DeviceActions, ACountInStartsTheLeftInputOfALinkedPairOnlyWhenItEnds)
{
    auto& device = showZeqWithScriptedEvents();
    const vov::SourceId partner { 0x81 };
    // The link is reported for both halves, and the wait lets both reports reach the model before
    // anything depends on them.
    device.inject(&vov::DeviceListener::onChannelLinkChanged, preamp, true);
    device.inject(&vov::DeviceListener::onChannelLinkChanged, partner, true);
    waitBehind(device);
    ASSERT_EQ(model.isLinked(preamp), true);

    // Cancelling before any count-in was used leaves the session the device started.
    device.answer("getMultiAutoGainState", vov::MultiAutoGainState::idle);
    // The mediator asks for the multi-channel state when a run is reported, so the idle answer
    // above has to be in place before this event.
    device.inject(&vov::DeviceListener::onAutoGainInProgressChanged, preamp, true);
    waitBehind(device);
    send<actions::CancelAutoGain>();
    EXPECT_EQ(model.getAutoGainState(preamp), AutoGainState::inProgress);
    model.clearAutoGainSession();

    // From here on starting a run only begins the count. Both halves of the pair show it although
    // the action names the left one alone.
    send<actions::SetAutoGainCountIn>(AutoGainCountIn::tenSeconds);
    device.clearCallLog();
    send<actions::StartAutoGain>(preamp);
    EXPECT_EQ(model.getAutoGainState(preamp), AutoGainState::countingIn);
    EXPECT_EQ(model.getAutoGainState(partner), AutoGainState::countingIn);
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> {});
    // The ten-second delay is the count-in itself. Only its end reaches the device, with one call
    // for 128 and none for the partner 129.
    EXPECT_EQ(delays->fire(10000ms), 1);
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> { "startAutoGainForChannel(128)" });

    // The count-in has been used: a phantom-power report now ends the session.
    device.inject(&vov::DeviceListener::onPhantomPowerChanged, preamp, true);
    waitBehind(device);
    EXPECT_FALSE(model.getAutoGainState().has_value());
}

// A count-in is pending when the device reports a state of its own; the report has to win, or the
// run would start on top of it.
TEST_F(DeviceActions, ADeviceReportCancelsAPendingCountIn)
{
    auto& device = showZeqWithScriptedEvents();
    send<actions::SetAutoGainCountIn>(AutoGainCountIn::fiveSeconds);
    send<actions::AutoGainAll>();
    device.inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::selection);
    waitBehind(device);
    // Cleared after the report was handled, so reads made while handling it do not count against
    // the empty log expected below.
    device.clearCallLog();
    // Zero means that no five-second delay is waiting any more: the count-in was withdrawn, not
    // merely ignored when it ran out.
    EXPECT_EQ(delays->fire(5000ms), 0);
    EXPECT_EQ(callsAfterQueued(device), std::vector<std::string> {});
}

// A stereo pair is written as two mono calls, so destination 0x80 gives calls for 128 and 129 with
// the same level.
TEST_F(DeviceActions, StereoOutputsAndTalkbackSendEveryHalfInOrder)
{
    auto& device = showZeqWithScriptedEvents();
    const auto pair = model.getStereoOutputChannel(vov::DestinationId { 0x80 });
    ASSERT_TRUE(pair.has_value());
    device.clearCallLog();
    send<actions::SetOutputLevel>(OutputChannel { *pair }, decibels(-8));
    // The one destination is not routed. The switch is expected before the list, so the order of
    // these two calls is part of the check.
    send<actions::SetTalkbackDestinations>(std::vector<Talkback::Destination> { { mix, false } });
    EXPECT_EQ(callsAfterQueued(device),
        (std::vector<std::string> { "setOutputLevelForChannel(128, -8 dB)", "setOutputLevelForChannel(129, -8 dB)",
            "enableTalkback(false)", "setTalkbackDestinations(_)" }));
}

// A simulated Zeq Zenth shown by the mediator, its own announcements journaled.
class PresetApplication : public showndevicefixture::ShownDevice
{
protected:
    void SetUp() override
    {
        auto options = getZeqZenthOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "ZZVD0000000401";
        showSimulated(std::move(options));
        // The test listens on the device directly, next to the mediator, so the journal holds what
        // the device announced and not what the model made of it.
        shown->addListener(listener);
    }
    void TearDown() override { shown->removeListener(listener); }

    // The input-control announcements since the last call. A rate change marks the end: its own
    // announcement comes after everything queued before it.
    std::vector<std::string> inputAnnouncements()
    {
        // Each call uses a rate not used before, 2000001, then 2000002 and so on. The journal is
        // never cleared, so a repeated rate would let the wait below succeed on an old line.
        const utils::Hertz rate { 2000000 + ++markers };
        EXPECT_TRUE(shown->setSampleRate(rate).get().has_value());
        EXPECT_TRUE(journal.waitFor(devicetest::describeCall("onSampleRateChanged", rate)));
        const auto lines = journal.get();
        std::vector<std::string> found;
        // Starts behind the lines an earlier call has seen. Only the name is kept, without
        // arguments, and repeats stay in, so a control announced twice appears twice.
        for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(seen); line != lines.end(); ++line)
            for (const auto* name : { "onPreampGainChanged", "onPhantomPowerChanged", "onChannelLinkChanged",
                     "onInputTypeChanged", "onVelvaneChanged", "onImpedanceChanged", "onLineBoostChanged",
                     "onConsoleChanged", "onDriveChanged" })
                if (line->starts_with(name))
                    found.emplace_back(name);
        seen = lines.size();
        return found;
    }

    int markers = 0;
    std::size_t seen = 0;
    // Declared before the listener, which is built from it and writes to it.
    devicetest::Journal journal;
    devicetest::RecordingDeviceListener listener { journal };
};

// The snapshot is the device's own state with a single gain changed to 30 dB, so any other
// announcement would mean that an unchanged control was altered.
TEST_F(PresetApplication, OnlyTheDifferingGainIsWrittenAtMostFiveTimesUntilTheDeviceMatches)
{
    auto snapshot = buildDeviceState(*shown).value();
    for (auto& group : snapshot.inputGroups)
        for (auto& input : group.channels)
            if (input.id == preamp)
                input.controls.preampGain = decibels(30);
    // Discards what was announced while the device was set up; the later calls then return only
    // what the preset caused.
    inputAnnouncements();
    model.setDeviceMatchesActivePreset(false);

    // The first write is itself a delay, of zero length, so nothing is written until the test
    // fires it.
    dispatcher.dispatch<actions::SetPresetDeviceState>(snapshot);
    testsupport::drainMessageLoop();
    ASSERT_EQ(delays->fire(0ms), 1);
    EXPECT_EQ(inputAnnouncements(), std::vector<std::string> { "onPreampGainChanged" });
    // Never matching, it is written five times in all, a quarter of a second apart.
    int retries = 0;
    while (delays->fire(250ms) == 1)
        ++retries;
    EXPECT_EQ(retries, 5) << "four retries and the fifth firing that stops";
    EXPECT_EQ(inputAnnouncements(), std::vector<std::string> {}) << "the gain is already the preset's";

    dispatcher.dispatch<actions::SetPresetDeviceState>(snapshot);
    testsupport::drainMessageLoop();
    // Set after the preset was sent but before its first firing, so the match is already known
    // when the code decides about a retry. Either no delay is left or none of a quarter second.
    model.setDeviceMatchesActivePreset(true);
    ASSERT_EQ(delays->fire(0ms), 1);
    EXPECT_TRUE(delays->getPending().empty() || delays->fire(250ms) == 0);
}

// Calls applyTo directly on a connected scripted device, without a mediator or model, so the log
// holds only what writing the snapshot causes.
class SnapshotWrite : public ::testing::Test
{
protected:
    SnapshotWrite()
    {
        auto device = std::make_unique<ScriptedDevice>();
        // Taken before ownership moves to the kit; afterwards this pointer is the way to script
        // the device and read its log.
        scripted = device.get();
        scripted->answer("getProductId", std::uint32_t { 0x4E1D });
        handle = kit.connect(std::move(device));
    }

    std::vector<std::string> callsAfterQueued() const
    {
        (void)handle->getSerialNumber().get();
        // The serial number read above is answered behind the queued writes. It is the last entry
        // itself and is taken off again.
        auto log = scripted->getCallLog();
        log.pop_back();
        return log;
    }

    // Declared first and so destroyed last, after the handle that was obtained from it.
    mediationkit::MediationKit kit;
    korvalund::ActionDispatcher dispatcher;
    BusLog bus { dispatcher };
    ScriptedDevice* scripted = nullptr;
    std::optional<vov::Device> handle;
};

// The snapshot holds a sample rate and is applied with the widest behaviour, so there would be
// something to write if the product were not compared first. The empty list of names would give
// ClearCustomNames, hence the check of the bus.
TEST_F(SnapshotWrite, AnotherProductsSnapshotReadsOnlyTheProduct)
{
    DeviceState state;
    state.productId = 0x4E19;
    state.sampleRate = 48000;
    applyTo(state, *handle, dispatcher, ApplyBehaviour::includeOutputAndClockingControls);
    testsupport::drainMessageLoop();
    EXPECT_EQ(callsAfterQueued(), std::vector<std::string> { "getProductId()" });
    EXPECT_TRUE(bus.entries.empty());
}

TEST_F(SnapshotWrite, DeviceWideSettingsOnlyWithTheirFlagAndCustomNamesAsOneAction)
{
    DeviceState state;
    state.productId = 0x4E1D;
    state.sampleRate = 96000;
    state.clockSource = vov::Clock::Id { 2 };
    state.mainOutputsLevel = decibels(-12);
    state.ledBrightness = vov::LedBrightness::low;
    state.customNames = { customChannelName::Entry {} };
    // Listed in the order in which the calls are expected, which differs from the order the fields
    // are set in above.
    const std::vector<std::string> deviceWide { "setMainOutputLevel(-12 dB)", "setClockSource(2)",
        "setSampleRate(96000 Hz)",
        "setLedBrightness(" + std::to_string(static_cast<int>(vov::LedBrightness::low)) + ")" };

    for (const auto behaviour :
        { ApplyBehaviour::excludeOutputAndClockingControls, ApplyBehaviour::includeOutputAndClockingControls })
    {
        scripted->clearCallLog();
        bus.entries.clear();
        applyTo(state, *handle, dispatcher, behaviour);
        testsupport::drainMessageLoop();
        // Keeps only the device-wide calls, as the snapshot may cause others that this test does
        // not judge.
        std::vector<std::string> written;
        for (const auto& call : callsAfterQueued())
            if (std::find(deviceWide.begin(), deviceWide.end(), call) != deviceWide.end())
                written.push_back(call);
        EXPECT_EQ(written,
            behaviour == ApplyBehaviour::includeOutputAndClockingControls ? deviceWide : std::vector<std::string> {});
        // The names do not depend on the behaviour: both passes give exactly one action.
        EXPECT_EQ(bus.entries, std::vector<std::string> { "SetCustomNames" });
    }
    state.customNames.clear();
    bus.entries.clear();
    applyTo(state, *handle, dispatcher, ApplyBehaviour::excludeOutputAndClockingControls);
    testsupport::drainMessageLoop();
    EXPECT_EQ(bus.entries, std::vector<std::string> { "ClearCustomNames" });
}

// Adds two routes to an otherwise unchanged snapshot and expects the device to end up with
// neither.
TEST_F(PresetApplication, ACraftedPresetCannotRouteTheMicrophoneOrIntoTheComputer)
{
    auto snapshot = buildDeviceState(*shown).value();
    const auto before = shown->getRoutings().get().value();
    snapshot.routings.add(Routing { vov::SourceId { 0x89 }, vov::DestinationId { 0x82 } });
    snapshot.routings.add(Routing { vov::SourceId { 0x81 }, vov::DestinationId { 0x600 } });
    applyTo(snapshot, *shown, dispatcher, ApplyBehaviour::excludeOutputAndClockingControls);
    const auto after = shown->getRoutings().get().value();
    for (const auto& routing : after)
    {
        EXPECT_FALSE(routing.source.value() == 0x89 && routing.destination.value() == 0x82);
        EXPECT_FALSE(routing.source.value() == 0x81 && routing.destination.value() == 0x600);
    }
    // The equal count shows that the two routes were left out without costing the device any route
    // it had.
    EXPECT_EQ(after.size(), before.size());
}

} // namespace

} // namespace deviceActionTests
} // namespace tamberly
