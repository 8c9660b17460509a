/*
 * Injects device events and checks that they reach the model, or the bus in the case of meter
 * readings, in the right form and order. An event arrives from the device, is posted to the
 * message thread and is written there by the mediator, so each test first waits for a callback or
 * for everything sent before a certain point. Checks that nothing happened need that wait as well,
 * since they would pass trivially on an event still under way. Several tests clear, replace or
 * destroy the mediator's device while events are posted, to show that those are dropped. Most use
 * a scripted device; the metering test uses a simulated one that sends by itself.
 */
#include "ShownDeviceFixture.h"

#include "device/DeviceMediator.h"
#include "device/DeviceSections.h"
#include "device/MixerSources.h"
#include "device/VirtualProtocol.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "device/testsupport/MediationKit.h"

#include "model/actions/InputActions.h"
#include "model/testsupport/RecordingModelListener.h"

#include "korvalund/platform/FrameTurn.h"

#include "testsupport/JuceLogCapture.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace deviceEventTests
{

namespace
{

using namespace std::chrono_literals;
using mediationkit::ScriptedDevice;
using SourceChannels = std::vector<vov::Channel<vov::SourceId>>;
using DestinationChannels = std::vector<vov::Channel<vov::DestinationId>>;

constexpr vov::SourceId preamp { 0x80 };
// The source whose routes are expected to be kept out of the model in the routing test.
constexpr vov::SourceId internalMicrophone { 0x89 };

// The meter readings that reach the bus, in order.
class MeterActions : private korvalund::ActionDispatcher::Listener
{
public:
    explicit MeterActions(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        // Registered for this one action type, so other traffic on the bus does not reach the
        // handler.
        dispatcher.addListenerFor<actions::UpdateMeterLevels>(*this);
    }
    ~MeterActions() override { dispatcher.removeListener(*this); }

    // Filled together with origins, so the same index in both belongs to the same action.
    std::vector<std::vector<vov::MeterLevel>> readings;
    std::vector<std::optional<ActionOrigin>> origins;

private:
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* update = action.to<actions::UpdateMeterLevels>())
        {
            readings.push_back(update->levels);
            origins.push_back(update->origin);
        }
    }

    korvalund::ActionDispatcher dispatcher;
};

class DeviceEvents : public showndevicefixture::ShownDevice
{
};

// A table of events, each with the model callback it must cause, followed by a closer look at
// values that change their type on the way.
TEST_F(DeviceEvents, OneWriteEventsReachTheirSetterOnTheMessageThreadOnly)
{
    auto& device = showZeqWithScriptedEvents();
    const auto mix = firstMix();
    const vov::SourceId driveInput { 0x82 };
    const vov::DestinationId monitor { 0x80 };
    const vov::DestinationId headphone { 0x8C };

    // Starts true and is only ever combined with and, so a single callback on another thread turns
    // it false for good, whichever row caused it.
    bool everyCallOnTheMessageThread = true;
    recorder.onCall = [&](const test::RecordingModelListener::Call&)
    { everyCallOnTheMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread(); };

    struct Row
    {
        const char* event;
        std::function<void()> inject;
        const char* told;
    };
    // Uses the same floor for silence as the levels it is compared with.
    const auto db = [](double decibels) { return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels); };
    using L = vov::DeviceListener;
    // Several rows share a callback: mixer level, pan and effective mute all end in
    // onModelMixerChannelControlsChanged. Values with a range give the value first and then its
    // two ends, so the talkback level is -5 dB within -60 to 0 dB.
    const Row rows[] = {
        { "preamp gain", [&] { device.inject(&L::onPreampGainChanged, preamp, db(12)); }, "onModelPreampGainChanged" },
        { "gain range",
            [&] {
                device.inject(&L::onPreampGainRangeChanged, preamp, vov::GainRange { db(0), db(50) });
            },
            "onModelPreampGainRangeChanged" },
        { "impedance",
            [&]
            {
                device.inject(&L::onImpedanceChanged, preamp,
                    vov::ValueWithOptions<vov::ImpedanceMode> { vov::ImpedanceMode::high, {} });
            },
            "onModelImpedanceChanged" },
        { "high-pass", [&] { device.inject(&L::onHighPassFilterEnabledChanged, preamp, true); },
            "onModelHighPassFilterEnabledChanged" },
        { "insert", [&] { device.inject(&L::onHardwareInsertEnabledChanged, preamp, true); },
            "onModelInsertEnabledChanged" },
        { "console",
            [&] {
                device.inject(&L::onConsoleChanged, preamp, vov::Console { vov::Enabled { true }, { 7, 0, 255 } });
            },
            "onModelConsoleChanged" },
        { "drive",
            [&] {
                device.inject(&L::onDriveChanged, driveInput, vov::Drive { vov::Enabled { true }, { 6, 0, 10 } });
            },
            "onModelDriveChanged" },
        { "line boost",
            [&] {
                device.inject(&L::onLineBoostChanged, preamp, vov::ValueWithOptions<utils::Level> { db(6), {} });
            },
            "onModelLineBoostChanged" },
        { "target level", [&] { device.inject(&L::onAutoGainTargetLevelChanged, db(-9)); },
            "onAutoGainTargetLevelChanged" },
        { "velvane", [&] { device.inject(&L::onVelvaneChanged, preamp, true); }, "onModelVelvaneChanged" },
        { "velvane mode", [&] { device.inject(&L::onVelvaneModeChanged, preamp, vov::VelvaneMode::presenceAndDrive); },
            "onModelVelvaneModeChanged" },
        { "peakward", [&] { device.inject(&L::onPeakwardEnabledChanged, preamp, true); }, "onModelPeakwardChanged" },
        { "pad", [&] { device.inject(&L::onPadChanged, preamp, true); }, "onModelPadChanged" },
        { "link", [&] { device.inject(&L::onChannelLinkChanged, preamp, true); }, "onModelChannelLinkChanged" },
        { "mixer level", [&] { device.inject(&L::onMixerLevelChanged, mix, preamp, db(-3)); },
            "onModelMixerChannelControlsChanged" },
        { "mix level", [&] { device.inject(&L::onMixLevelChanged, mix, db(-4)); }, "onModelMixLevelChanged" },
        { "mix mute", [&] { device.inject(&L::onMixMuteChanged, mix, true); }, "onModelMixMuteChanged" },
        { "direct monitor", [&] { device.inject(&L::onDirectMonitorEnabledChanged, true); },
            "onModelDirectMonitorEnabledChanged" },
        { "video call", [&] { device.inject(&L::onVideoCallModeEnabledChanged, true); },
            "onModelVideoCallModeEnabledChanged" },
        { "phantom persist", [&] { device.inject(&L::onPhantomPowerPersistChanged, true); },
            "onPhantomPowerPersistChanged" },
        { "main level", [&] { device.inject(&L::onMainOutputLevelChanged, db(-20)); },
            "onModelMainOutputsLevelChanged" },
        { "main mute", [&] { device.inject(&L::onMainOutputMuteChanged, true); }, "onModelMainOutputsMuteChanged" },
        { "main dim", [&] { device.inject(&L::onMainOutputDimChanged, true); }, "onModelMainOutputsDimChanged" },
        { "power mode", [&] { device.inject(&L::onPowerModeChanged, vov::PowerMode::latched); },
            "onDevicePowerModeChanged" },
        { "output level", [&] { device.inject(&L::onOutputLevelChanged, monitor, db(-7)); },
            "onModelOutputLevelChanged" },
        { "headphone mute", [&] { device.inject(&L::onHeadphoneMuteChanged, headphone, true); },
            "onModelHeadphoneMuteChanged" },
        { "talkback level",
            [&] {
                device.inject(
                    &L::onTalkbackSourceLevelChanged, vov::ValueWithRange<utils::Level> { db(-5), db(-60), db(0) });
            },
            "onTalkbackSourceLevelChanged" },
        { "talkback active", [&] { device.inject(&L::onTalkbackActiveChanged, true); }, "onTalkbackActiveChanged" },
        { "active group", [&] { device.inject(&L::onActiveMonitorGroupChanged, vov::MonitorGroup::alternate); },
            "onActiveMonitorGroupChanged" },
        { "group entries",
            [&]
            {
                device.inject(&L::onMonitorGroupChanged, vov::MonitorGroup::alternate,
                    std::vector { vov::MonitorGroupEntry { monitor, preamp, db(0) } });
            },
            "onMonitorGroupChannelsChanged" },
        { "led brightness", [&] { device.inject(&L::onLedBrightnessChanged, vov::LedBrightness::low); },
            "onLedBrightnessChanged" },
        { "led sleep", [&] { device.inject(&L::onLedSleepChanged, vov::Enabled { false }); }, "onLedSleepChanged" },
        { "mixer pan", [&] { device.inject(&L::onMixerPanChanged, mix, preamp, *vov::PanPosition::construct(0.5f)); },
            "onModelMixerChannelControlsChanged" },
        { "effective mute", [&] { device.inject(&L::onMixerEffectiveMuteChanged, mix, preamp, true); },
            "onModelMixerChannelControlsChanged" },
        { "clock follow",
            [&]
            {
                device.inject(&L::onExternalClockFollowChanged,
                    vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { true }, vov::Available { true } });
            },
            "onModelExternalClockFollowChanged" },
        { "split to mono", [&] { device.inject(&L::onSplitToMonoChanged, monitor, true); },
            "onModelSplitToMonoChanged" },
        { "hardware control", [&] { device.inject(&L::onOutputHardwareControlChanged, monitor, true); },
            "onModelOutputHardwareControlledChanged" },
        { "direct monitor mode", [&] { device.inject(&L::onDirectMonitorModeChanged, vov::DirectMonitorMode::stereo); },
            "onModelDirectMonitorModeChanged" },
        { "main mono",
            [&]
            {
                device.inject(&L::onMainOutputMonoChanged,
                    vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { true }, vov::Available { true } });
            },
            "onModelMainOutputMonoChanged" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.event);
        // Without this, a callback from an earlier row could satisfy a later one that waits for
        // the same name.
        recorder.clear();
        row.inject();
        // The event is handled on a later turn of the message loop, so the loop runs until the
        // callback is seen or two seconds have passed.
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.count(row.told) > 0; }, 2s));
    }
    EXPECT_TRUE(everyCallOnTheMessageThread);

    // Converted on the way: the model keeps mute and solo as switches, the mode as its own value.
    device.inject(&L::onMixerMuteChanged, mix, preamp, true);
    device.inject(&L::onMixerSoloChanged, mix, preamp, true);
    // Mute and solo cause no callback this test waits for, so it waits until everything sent so
    // far has been handled before reading the model.
    waitBehind(device);
    const auto channel = model.getMonoMixerChannel(mix, preamp);
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(channel->controls.mute, Mute(true));
    EXPECT_EQ(channel->controls.solo, Solo(true));
    // Still the value from the table above, as is the talkback level: the rows write into one
    // model and nothing resets it in between.
    EXPECT_EQ(model.getPowerMode(), DevicePowerMode::fromVovPowerMode(vov::PowerMode::latched));
    EXPECT_EQ(model.getTalkbackSourceLevel()->value, db(-5));
}

// Checks the two results of a routing report, the routes kept and the free mixer inputs counted,
// and then the same report when the outputs cannot be read.
TEST_F(DeviceEvents, RoutingsKeepOnlyWhatTheUserMayChangeAndCountTheFreeMixerInputs)
{
    auto& device = showZeqWithScriptedEvents();
    const auto outputs = shown->getOutputs().get().value();
    const auto routings = shown->getRoutings().get().value();

    // The microphone's route to a monitor stays on the device but never reaches the model.
    auto reported = routings;
    // Added to the device's real routes, so the filter has to drop one route while the others
    // survive.
    reported.push_back({ vov::ValidSourceId { 0x89 }, vov::ValidDestinationId { 0x85 } });
    device.inject(&vov::DeviceListener::onRoutingsChanged, reported);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.count("onModelRoutingsChanged") > 0; }));
    const auto kept = model.getRoutings().value_or(juce::Array<Routing> {});
    // An empty list would let the loop below pass without comparing anything.
    EXPECT_FALSE(kept.isEmpty());
    for (const auto& routing : kept)
        EXPECT_NE(routing.inputId, internalMicrophone);
    // The expected number comes from the full report, including the route the model does not keep:
    // the count follows the device's routes, not the filtered ones.
    EXPECT_EQ(model.getNumMixerChannelsRemaining(),
        static_cast<int>(getUnassignedMixerDestinations(reported, outputs).size()));
    // Inputs and outputs have each been read once since the scripted device was shown, so a report
    // does not ask for a list twice.
    EXPECT_EQ(device.getCallsOf("getInputs").size(), 1u);
    EXPECT_EQ(device.getCallsOf("getOutputs").size(), 1u);

    // Without the output list no mixer input is known: none counts as free, and routes to mixer
    // inputs are left out.
    device.fail("getOutputs", utils::error("unreadable"));
    device.inject(&vov::DeviceListener::onRoutingsChanged, reported);
    // Zero is reached only after the second report was handled, so waiting for the value is check
    // and wait in one.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getNumMixerChannelsRemaining() == 0; }));
}

// One report has several effects, and their order matters to whoever listens to the model.
TEST_F(DeviceEvents, SampleRateWritesTheRateAvailabilityAndMixerThenRefreshesTheClock)
{
    auto& device = showZeqWithScriptedEvents();
    // The failing read shows that missing availability does not keep the later steps from running.
    device.fail("getAvailabilityForChannel", utils::error("unreadable"));
    device.inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 192000 });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.count("onMixerAvailabilityChanged") > 0; }));

    const auto names = recorder.getNames();
    const auto rate = std::find(names.begin(), names.end(), "onModelSampleRateChanged");
    const auto mixer = std::find(names.begin(), names.end(), "onMixerAvailabilityChanged");
    // Compares positions in the recorded order. A missing rate callback would be the end position,
    // which is never less than another, so the check also fails when the callback did not come at
    // all.
    EXPECT_LT(rate, mixer);
    EXPECT_EQ(model.getSampleRate(), utils::Hertz { 192000 });
    EXPECT_FALSE(model.isMixerAvailable());
    EXPECT_EQ(model.getClockSyncState(), ClockSyncState::syncing);
    // The refresh is only looked for among the waiting delays and not fired, so the state stays at
    // syncing here.
    const auto pending = delays->getPending();
    EXPECT_NE(std::find(pending.begin(), pending.end(), 3000ms), pending.end());
}

// Calls the rule directly, without a device, to pin down its limits.
TEST(MixerAvailability, FollowsTheProductAndTheRate)
{
    struct Case
    {
        vov::ProductId product;
        int rate;
        bool available;
    };
    // For 0x4E13 the limit is 96000 inclusive: 96001 is already too high. 0x4E19, 0x4E18 and
    // 0x4E1A keep their mixer at the high rates, while 0x4E10 and 0x4E11 have none even at low
    // ones.
    const Case cases[]
        = { { 0x4E13, 192000, false }, { 0x4E13, 96000, true }, { 0x4E13, 96001, false }, { 0x4E19, 192000, true },
              { 0x4E18, 192000, true }, { 0x4E1A, 176400, true }, { 0x4E10, 44100, false }, { 0x4E11, 48000, false } };
    for (const auto& c : cases)
    {
        // The product is printed in hexadecimal, and the stream is set back to decimal so that the
        // rate stays readable.
        SCOPED_TRACE(testing::Message() << std::hex << c.product << std::dec << " at " << c.rate);
        EXPECT_EQ(isMixerAvailableAt(c.product, utils::Hertz { c.rate }), c.available);
    }
}

// The name of the loopback inputs is derived from the streaming mode, so a mode report has to
// update both.
TEST_F(DeviceEvents, StreamingModeNamesTheLoopbackInputsOfALoopbackMix)
{
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "TDVD0000000201";
    showSimulated(std::move(options));
    // The simulated device is shown first so that the model gets its Loopback mix; the scripted
    // one then takes its place because events can be injected into it.
    auto& device = replaceByScripted();
    const auto loopback = model.getMix(juce::String("Loopback"));
    ASSERT_TRUE(loopback.has_value());

    struct Case
    {
        vov::StreamingMode mode;
        const char* name;
    };
    // Video call and streaming give the same name. With off between them each later step changes
    // the name, which is needed because the loop waits for a change.
    for (const auto& [mode, name] : { Case { vov::StreamingMode::videoCall, "USB inputs 1 - 2" },
             Case { vov::StreamingMode::off, "USB inputs 3 - 4" },
             Case { vov::StreamingMode::streaming, "USB inputs 1 - 2" } })
    {
        SCOPED_TRACE(name);
        recorder.clear();
        device.inject(&vov::DeviceListener::onStreamingModeChanged, mode);
        ASSERT_TRUE(
            testsupport::runMessageLoopUntil([&] { return recorder.count("onMixFixedRoutingNameChanged") > 0; }));
        EXPECT_EQ(model.getStreamingMode(), mode);
        // The mix is fetched again by its id, as the copy taken at the start does not follow the
        // model.
        EXPECT_EQ(model.getMix(loopback->id)->fixedRoutingName, juce::String(name));
    }
}

// Three reports whose values need translating: an index into a list, a partial list of
// destinations and a source that concerns several mixes.
TEST_F(DeviceEvents, SelectedInputTalkbackAndMixerSplitMapOntoTheModel)
{
    auto& device = showZeqWithScriptedEvents();
    const auto inputs = shown->getInputs().get().value();

    // The index counts in the device's input list; outside it nothing changes.
    device.inject(&vov::DeviceListener::onSelectedInputChanged, 3);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.count("onChannelSelectionChanged") > 0; }));
    // Index 3 counts from zero, so it is the fourth input in the order the device lists them.
    EXPECT_EQ(model.getSelectedInputChannel()->id, inputs[3].getId());
    recorder.clear();
    // The size is the first index past the end and -1 the first below the start, so both edges of
    // the valid range are tried.
    device.inject(&vov::DeviceListener::onSelectedInputChanged, static_cast<int>(inputs.size()));
    device.inject(&vov::DeviceListener::onSelectedInputChanged, -1);
    // Both events must have been handled before a count of zero means anything.
    waitBehind(device);
    EXPECT_EQ(recorder.count("onChannelSelectionChanged"), 0u);

    // A reported mix without a destination adds none; a destination missing from the report is
    // not routed.
    auto destinations = model.getTalkbackDestinations();
    // One destination is reported and at least one other has to be left out, so fewer than two
    // would prove nothing.
    ASSERT_GE(destinations.size(), 2u);
    // 0x7777 stands for a mix the model does not have. The other entry is the second destination,
    // so afterwards only index 1 may be routed.
    device.inject(
        &vov::DeviceListener::onTalkbackDestinationsChanged, std::vector { destinations[1].id, vov::MixId { 0x7777 } });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.count("onTalkbackDestinationsChanged") > 0; }));
    const auto written = model.getTalkbackDestinations();
    ASSERT_EQ(written.size(), destinations.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i].isRouted, i == 1) << i;

    device.inject(&vov::DeviceListener::onMixerSplitToMonoChanged, vov::SourceId { 0x600 }, true);
    waitBehind(device);
    // The single report for source 0x600 is passed on once for each mix, so the number of
    // callbacks equals the number of mixes.
    EXPECT_EQ(recorder.count("onModelMixerSplitToMonoChanged"), static_cast<std::size_t>(model.getMixes().size()));
}

// The same progress event is sent under two handlers of the update record, since only the record
// tells whether the application logs it.
TEST_F(DeviceEvents, FirmwareReportsChooseTheFailureReasonAndLogProgressForTheApplicationsOwnUpdate)
{
    auto& device = showZeqWithScriptedEvents();
    FirmwareUpdate record;
    record.serialNumber = "ZZVD0000000001";
    record.handler = FirmwareUpdate::Handler::app;
    model.setFirmwareUpdate(record);

    // Capturing begins before the first event, so the line cannot be missed.
    testsupport::JuceLogCapture captured;
    device.inject(&vov::DeviceListener::onFirmwareUpdateProgressChanged, vov::FirmwareSegment { "App_Upgrade" },
        *vov::FirmwareUpdateProgress::construct(42.5f));
    device.inject(
        &vov::DeviceListener::onFirmwareUpdateFailed, vov::FirmwareSegment { "App_Upgrade" }, utils::error("refused"));
    // The failure was sent after the progress, so once the status is there the progress has been
    // handled too and its line can be looked for.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getFirmwareUpdateStatus().has_value(); }));
    EXPECT_EQ(*model.getFirmwareUpdateStatus(),
        firmwareUpdate::Status { firmwareUpdate::Failed { firmwareUpdate::Failed::Reason::DidNotUpdate } });
    EXPECT_TRUE(captured.lines().contains("Firmware update: App_Upgrade progress: 42.5%"));

    // Another path's progress is not logged here.
    record.handler = FirmwareUpdate::Handler::vov;
    model.setFirmwareUpdate(record);
    device.inject(&vov::DeviceListener::onFirmwareUpdateProgressChanged, vov::FirmwareSegment { "App_Upgrade" },
        *vov::FirmwareUpdateProgress::construct(50.0f));
    // The line must be absent, so the event has to be through before the log is searched.
    waitBehind(device);
    EXPECT_FALSE(captured.lines().contains("Firmware update: App_Upgrade progress: 50%"));
}

TEST_F(DeviceEvents, EventsOfAClearedOrReplacedDeviceNeitherAskTheDeviceNorWriteTheModel)
{
    auto& device = showZeqWithScriptedEvents();
    // Posted before the clear, run after it. The model keeps its subtree (a restart), so only the
    // drop can keep these from writing.
    device.inject(&vov::DeviceListener::onRoutingsChanged, std::vector<vov::Routing> {});
    device.inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 44100 });
    device.inject(&vov::DeviceListener::onDigitalIoModeChanged, vov::DigitalIoMode::coaxialSpdif);
    device.inject(&vov::DeviceListener::onStreamingModeChanged, vov::StreamingMode::streaming);
    device.inject(&vov::DeviceListener::onOutputsChanged, DestinationChannels {});
    device.inject(&vov::DeviceListener::onPadChanged, preamp, true);
    // Waits only until the events are posted; the message loop has not run them yet, which is the
    // moment the clear has to fall into.
    waitUntilPosted(*scriptedHandle);
    model.setDeviceIsRestarting(true);
    mediator->clearDevice();
    // Call log and recorder are emptied after the clear, so what the clear itself does is not
    // counted and anything found later comes from the stale events.
    device.clearCallLog();
    recorder.clear();
    // Now the posted events get their turn. The second drain catches work that one of them might
    // have posted in the first.
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(device.getCallLog().empty());
    EXPECT_EQ(recorder.getNames(), std::vector<std::string> {});
}

// Unlike the clear above, another device is already in place when the old event runs, so having a
// device at all is not enough to accept it.
TEST_F(DeviceEvents, AnEventOfTheOldDeviceArrivingAfterASwitchWritesNothing)
{
    auto& old = showZeqWithScriptedEvents();
    // Queued on the message thread, not yet run, when the switch happens.
    old.inject(
        &vov::DeviceListener::onMainOutputLevelChanged, utils::Level::fromDecibels(-30, utils::minusInfinityDecibels));
    waitUntilPosted(*scriptedHandle);
    auto next = std::make_unique<ScriptedDevice>();
    // Taken before ownership moves into the kit, because the device is scripted and waited for
    // afterwards.
    auto& nextDevice = *next;
    // The new device lists the same inputs as the one it replaces, so the mediator finds a usable
    // input list when it takes over.
    nextDevice.answer("getInputs", shown->getInputs().get().value());
    // As with the clear, the model keeps its subtree, so an event that was not dropped would find
    // somewhere to write and be noticed.
    model.setDeviceIsRestarting(true);
    const auto nextHandle = kit.connect(std::move(next));
    mediator->setDevice(nextHandle);
    recorder.clear();
    // Waiting behind the new device also lets the old event run, as that one was posted earlier.
    waitBehind(nextDevice);
    EXPECT_EQ(recorder.count("onModelMainOutputsLevelChanged"), 0u);
}

TEST_F(DeviceEvents, NothingRunsOnceTheMediatorIsGone)
{
    auto& device = showZeqWithScriptedEvents();
    device.inject(&vov::DeviceListener::onPadChanged, preamp, true);
    device.inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 44100 });
    waitUntilPosted(*scriptedHandle);
    // Destroys the mediator while both events are still posted, so what they run must not depend
    // on it being alive.
    mediator.reset();
    device.clearCallLog();
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(device.getCallLog().empty());
    EXPECT_EQ(recorder.count("onModelPadChanged"), 0u);
    EXPECT_EQ(recorder.count("onModelSampleRateChanged"), 0u);
}

// Adds what the auto-gain tests share: a scripted device that reports no multi-channel run, and a
// helper that plays one in-progress report and returns the resulting state.
class AutoGainEvents : public DeviceEvents
{
protected:
    void SetUp() override
    {
        device = &showZeqWithScriptedEvents();
        // With idle as the answer, a reported run counts as a session of the one reported channel.
        device->answer("getMultiAutoGainState", vov::MultiAutoGainState::idle);
    }

    std::optional<AutoGainState> stateAfter(bool inProgress)
    {
        // The count is taken first so that the helper can insist on a new callback. It therefore
        // suits only reports that change the state; a repeated report has to be injected directly.
        const auto before = recorder.count("onModelAutoGainStateChanged");
        device->inject(&vov::DeviceListener::onAutoGainInProgressChanged, preamp, inProgress);
        waitBehind(*device);
        EXPECT_GT(recorder.count("onModelAutoGainStateChanged"), before);
        return model.getAutoGainState(preamp);
    }

    // Set in SetUp and not owned here.
    ScriptedDevice* device = nullptr;
};

// Plays a full run for each result the device can give in this table: the start creates the
// session, the end reads the result.
TEST_F(AutoGainEvents, AReportedRunStartsASessionAndItsResultEndsIt)
{
    struct Case
    {
        vov::AutoGainResult result;
        std::optional<AutoGainState> after;
    };
    // A cancelled channel leaves its single-trigger session, which then ends.
    const Case cases[] = { { vov::AutoGainResult::succeeded, AutoGainState::success },
        { vov::AutoGainResult::failed, AutoGainState::failure },
        { vov::AutoGainResult::failedOther, AutoGainState::failure }, { vov::AutoGainResult::cancelled, std::nullopt },
        { vov::AutoGainResult::cancelledOther, std::nullopt } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Removes the session of the previous case, so that the start below creates a new one.
        model.clearAutoGainSession();
        // Set before the run begins, as the result is read when the device reports the end. For
        // example failedOther must give failure, while cancelledOther must leave the channel
        // without any state.
        device->answer("getAutoGainResultForChannel", c.result);
        EXPECT_EQ(stateAfter(true), AutoGainState::inProgress);
        const auto session = model.getAutoGainState();
        ASSERT_TRUE(session.has_value());
        // One reported channel gives the single-trigger kind, and its set of channels holds only
        // that input.
        EXPECT_TRUE(std::holds_alternative<SingleTriggerAutoGain>(*session));
        EXPECT_EQ(getChannels(session), std::unordered_set<vov::SourceId> { preamp });

        EXPECT_EQ(stateAfter(false), c.after);
    }
}

TEST_F(AutoGainEvents, TheSameRunReportedTwiceAsksTheDeviceOnce)
{
    EXPECT_EQ(stateAfter(true), AutoGainState::inProgress);
    // Drops the question asked for the first report, so any entry found below belongs to the
    // second.
    device->clearCallLog();
    device->inject(&vov::DeviceListener::onAutoGainInProgressChanged, preamp, true);
    waitBehind(*device);
    EXPECT_TRUE(device->getCallsOf("getMultiAutoGainState").empty());
}

// Phantom power ends a session only when a count-in has been used. Here the device started the
// run, so the switch is written to the model and the session goes on.
TEST_F(AutoGainEvents, PhantomPowerWithoutACountInLeavesTheSession)
{
    EXPECT_EQ(stateAfter(true), AutoGainState::inProgress);
    device->inject(&vov::DeviceListener::onPhantomPowerChanged, preamp, true);
    waitBehind(*device);
    EXPECT_EQ(model.getPhantomPower(preamp), true);
    EXPECT_EQ(model.getAutoGainState(preamp), AutoGainState::inProgress);
}

// Whether going idle ends the session depends on the state before it, so the same final event is
// sent along both paths.
TEST_F(AutoGainEvents, AMultiChannelRunKeepsItsResultsOnlyOnceShown)
{
    const auto supporting = model.getChannelsWhichSupportAutoGain();
    // The second channel is selected and the first must stay out, which takes two.
    ASSERT_GE(supporting.size(), 2u);
    device->answer("getMultiAutoGainState", vov::MultiAutoGainState::selection);

    device->inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::selection);
    // The channels arrive in an event of their own, after the one that opened the selection.
    device->inject(&vov::DeviceListener::onMultiAutoGainChannelsChanged, std::vector { supporting[1].id });
    waitBehind(*device);
    ASSERT_TRUE(model.getAutoGainState().has_value());
    EXPECT_EQ(model.getAutoGainState(supporting[1].id), AutoGainState::selected);
    // Having a session is not enough: a channel that was not reported has no state in it.
    EXPECT_FALSE(model.getAutoGainState(supporting[0].id).has_value());

    // Ended before the results showed: the selection goes.
    device->inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::idle);
    waitBehind(*device);
    EXPECT_FALSE(model.getAutoGainState().has_value());

    // Shown, then idle: the session stays with its results.
    device->inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::selection);
    device->inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::showResult);
    // Sent without waiting between the three, so this also relies on them being handled in the
    // order they were sent.
    device->inject(&vov::DeviceListener::onMultiAutoGainStateChanged, vov::MultiAutoGainState::idle);
    waitBehind(*device);
    EXPECT_TRUE(model.getAutoGainState().has_value());
}

// While a window provides frames, readings wait for the next one rather than waking the message
// thread, and none is dropped; an event that cannot wait brings along the readings the device sent
// before it and no later one, so the mediator still takes everything in the order it was sent.
TEST_F(DeviceEvents, ReadingsWaitForAFrameYetKeepTheirPlaceAmongTheDevicesEvents)
{
    auto& device = showZeqWithScriptedEvents();
    MeterActions meters { dispatcher };
    // Builds a reading with one source, so readings differ by their level alone and can be told
    // apart when the order is compared.
    const auto reading = [](float level)
    { return std::vector<vov::MeterLevel> { { vov::SourceId { 0x80 }, utils::Level(level) } }; };
    using L = vov::DeviceListener;
    // Readings are held back for a frame while this object lives, so it has to stay in scope for
    // the whole test.
    const korvalund::FrameTurn::Source frames;
    for (const auto level : { 0.1f, 0.2f })
        device.inject(&L::onMeterLevelsChanged, reading(level));
    waitUntilPosted(*scriptedHandle);
    // The events are posted and the loop has run, so the readings had every chance to arrive; only
    // the missing frame keeps them back.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(meters.readings.empty()) << "the readings wait for the frame";
    korvalund::FrameTurn::runPending();
    testsupport::drainMessageLoop();
    // One frame delivers both readings as separate actions, oldest first, so they are not merged
    // into the latest one.
    EXPECT_EQ(meters.readings, (std::vector<std::vector<vov::MeterLevel>> { reading(0.1f), reading(0.2f) }));

    meters.readings.clear();
    device.inject(&L::onMeterLevelsChanged, reading(0.3f));
    // No frame is run here. The wait sends an event that cannot be held back, and the reading sent
    // before it comes along.
    waitBehind(device);
    // A frame with nothing left to run: the next reading waits again.
    korvalund::FrameTurn::runPending();
    device.inject(&L::onMeterLevelsChanged, reading(0.4f));
    waitUntilPosted(*scriptedHandle);
    testsupport::drainMessageLoop();
    // Still only 0.3, which was delivered ahead of time. The reading of 0.4 came after the empty
    // frame and waits for its own.
    EXPECT_EQ(meters.readings, (std::vector<std::vector<vov::MeterLevel>> { reading(0.3f) }));
    korvalund::FrameTurn::runPending();
    testsupport::drainMessageLoop();
    EXPECT_EQ(meters.readings, (std::vector<std::vector<vov::MeterLevel>> { reading(0.3f), reading(0.4f) }));
}

// Follows readings from a device that sends on its own: they start after a delay, keep their
// values and end when metering stops.
TEST_F(DeviceEvents, ASimulatedDuonsReadingsReachTheBusUnchangedUntilMeteringStops)
{
    MeterActions meters { dispatcher };
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "TDVD0000000202";
    options.meteringMode = 0;
    showSimulated(std::move(options));
    const std::vector<vov::MeterLevel> levels { { vov::SourceId { 0x80 }, utils::Level(0.25f) },
        { vov::DestinationId { 0x81 }, utils::Level(0.5f) } };
    // Set before metering starts, so every reading the device sends can carry these levels.
    simulated.lock()->setMeterLevels(levels);
    // Taken before the start delay is fired, so the measured time can only be longer than the time
    // between the readings, never shorter.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(delays->fire(1000ms), 1);

    // Ten readings have nine ticks between them. One is given away as jitter, which leaves eight:
    // 8 * 1000ms / 30 is 266 ms in whole milliseconds.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return meters.readings.size() >= 10; }));
    // Never faster than the device's 30 Hz tick (a tick of jitter allowed); a slow machine may only
    // be slower.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 8 * 1000ms / 30);
    EXPECT_EQ(meters.readings.back(), levels);
    EXPECT_EQ(meters.origins.back(), ActionOrigin::application);
    // Readings travel over the bus only and are not stored in the model's tree.
    EXPECT_FALSE(model.getDeviceSubtree().getChildWithName("Meters").isValid());

    // Everything the device sent before it stopped arrives ahead of a rate change made after.
    ASSERT_TRUE(shown->stopMetering().get().has_value());
    // Serves as a marker: once the model shows 44100, the readings sent before the stop have
    // arrived and the count below is final.
    ASSERT_TRUE(shown->setSampleRate(utils::Hertz { 44100 }).get().has_value());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getSampleRate() == utils::Hertz { 44100 }; }));
    const auto count = meters.readings.size();
    // A second marker gives a device that had not stopped more time to send, and the count must
    // still be the same after it.
    ASSERT_TRUE(shown->setSampleRate(utils::Hertz { 48000 }).get().has_value());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getSampleRate() == utils::Hertz { 48000 }; }));
    testsupport::drainMessageLoop();
    EXPECT_EQ(meters.readings.size(), count);
}

} // namespace

} // namespace deviceEventTests
} // namespace tamberly
