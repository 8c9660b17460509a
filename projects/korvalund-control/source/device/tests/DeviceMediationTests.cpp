/*
 * Drives the mediator between device registry, model and action bus without hardware or real
 * waiting. A test connects a scripted or simulated device, runs the message loop until the model
 * shows it, then fires the pending delays by their length in place of letting time pass. Results
 * are read from the model, from the actions the log wrote down and from the calls the scripted
 * device received. Since work arrives through the message loop, a test that expects nothing to
 * happen settles the loop before it checks. The last fixture tests the restart confirmation on its
 * own, with just a bus and a log.
 */
#include "device/DeviceRestartConfirmationMediator.h"
#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/testsupport/MediationKit.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/SimulatedDeviceActions.h"


#include "testsupport/JuceLogCapture.h"
#include "testsupport/MessageLoop.h"

#include <korvalund/platform/CommandLine.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tamberly
{
namespace deviceMediationTests
{

namespace
{

using namespace std::chrono_literals;

// 19993 in decimal, which is how it appears in the log lines and actions compared below.
constexpr std::uint32_t duonProductId = 0x4E19;

// The actions the tests follow, written out in the order delivered (the bus owns each action
// only while it delivers it).
class ActionLog : private korvalund::ActionDispatcher::Listener
{
public:
    explicit ActionLog(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    ~ActionLog() override { dispatcher.removeListener(*this); }

    // The entries that begin with the action's name.
    std::vector<std::string> of(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const auto& entry : entries)
            if (entry.starts_with(name + "("))
                found.push_back(entry);
        return found;
    }

    // Public so that a test can compare the order across different actions, which of() cannot
    // show.
    std::vector<std::string> entries;

private:
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* switched = action.to<actions::NotifyDeviceSwitched>())
            entries.push_back(fmt::format("NotifyDeviceSwitched({}, {}, {}, {})", switched->previousSku.toStdString(),
                switched->previousSampleRate.value, switched->currentSku, switched->currentSampleRate.value));
        else if (const auto* error = action.to<actions::NotifyDeviceConnectionError>())
            entries.push_back(fmt::format("NotifyDeviceConnectionError({}, {}, {}, {}, {})",
                error->productId.value_or(0), error->productName.value_or("<none>"), int(error->serialValidity),
                error->serialLength, error->firmwareUpdateInProgress));
        else if (const auto* io = action.to<actions::ConfirmDigitalIoModeRestart>())
            entries.push_back(fmt::format("ConfirmDigitalIoModeRestart({})", int(io->mode)));
        else if (const auto* mode = action.to<actions::ConfirmInterfaceModeRestart>())
            entries.push_back(fmt::format("ConfirmInterfaceModeRestart({})", int(mode->mode)));
        else if (const auto* follow = action.to<actions::ConfirmExternalClockFollowRestart>())
            entries.push_back(fmt::format("ConfirmExternalClockFollowRestart({})", bool(follow->enabled)));
        else if (const auto* clock = action.to<actions::ConfirmClockSourceRestart>())
            entries.push_back(fmt::format("ConfirmClockSourceRestart({})", clock->clock.name));
        else if (const auto* dialog = action.to<actions::deviceRestart::ShowConfirmationDialog>())
            entries.push_back(fmt::format("ShowConfirmationDialog(\"{}\")", dialog->message.toStdString()));
    }

    korvalund::ActionDispatcher dispatcher;
};

VirtualDevice::Options duonOptions(std::string serialNumber)
{
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = std::move(serialNumber);
    return options;
}

// Owns the model, the bus and the delays, and builds the mediator on top of them with a registry
// that has no transport, so the devices present are those a test adds.
class Mediation : public ::testing::Test
{
protected:
    Mediation()
    {
        mediator = VovMediator::create(model, dispatcher, { mediationkit::makeRegistryWithoutTransport, delays });
        testsupport::drainMessageLoop();
    }

    ~Mediation() override
    {
        // The mediator goes while the model and the bus it works on still exist, and draining
        // afterwards runs what is still queued before those members are destroyed too.
        mediator.reset();
        testsupport::drainMessageLoop();
    }

    // A device playing hardware unless told otherwise; reads it is not scripted for fail as
    // not implemented, and the snapshot keeps their defaults.
    mediationkit::ScriptedDevice& connectScripted(std::optional<std::string> serialNumber,
        std::optional<std::string> productName = "Tamberly Duon 4th Gen", std::uint32_t productId = duonProductId,
        bool simulated = false)
    {
        auto device = std::make_unique<mediationkit::ScriptedDevice>();
        // Taken before the pointer is moved into the registry. The object itself stays where it is
        // on the heap, so the reference returned to the test remains usable while the device
        // lives.
        auto& scripted = *device;
        // The answers are set before the device is added, since the registry and the mediator may
        // start reading as soon as they learn of it.
        scripted.answer("getProductId", productId);
        if (serialNumber)
            scripted.answer("getSerialNumber", *serialNumber);
        if (productName)
            scripted.answer("getProductName", *productName);
        scripted.answer("getSampleRate", utils::Hertz { 48000 });
        scripted.answer("needsFactoryRestore", false);
        if (simulated)
            scripted.playSimulatedDevice();
        mediator->getRegistry()->addVirtualDevice(std::move(device));
        return scripted;
    }

    // A serial that cannot be read counts as empty and so matches no real serial. The result is
    // empty when nothing matches, and callers that dereference it at once rely on the device still
    // being connected.
    std::optional<vov::Device> handleOf(const std::string& serialNumber) const
    {
        return mediator->getRegistry()->findMatchingDevice([&](const vov::Device& candidate)
            { return candidate.getSerialNumber().get().value_or("") == serialNumber; });
    }

    // Shown means that the model holds this device's data. A device can be listed as available
    // without being shown, which is what the next helper waits for.
    bool waitForShown(const juce::String& serialNumber)
    {
        return testsupport::runMessageLoopUntil([&] { return model.getDeviceSerialNumber() == serialNumber; });
    }

    bool waitForAvailable(std::size_t count)
    {
        return testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().size() == count; });
    }

    // Everything the registry and the bus have posted so far has run.
    void settle()
    {
        const auto registry = mediator->getRegistry();
        // The predicate turns down every device and the result is dropped, so the call serves to
        // pass through the registry, not to find anything.
        registry->findMatchingDevice([](const vov::Device&) { return false; });
        testsupport::drainMessageLoop();
        // A second pass for messages that handlers posted during the first.
        testsupport::drainMessageLoop();
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    // Declared after the dispatcher it is built from, as members are initialised in this order.
    ActionLog log { dispatcher };
    // Shared with the mediator, so a test can still fire delays after the mediator is gone.
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    std::shared_ptr<VovMediator> mediator;
};

TEST_F(Mediation, ASimulatedDuonIsListedShownAndMeteredASecondLater)
{
    dispatcher.dispatch<actions::ConnectVirtualDevice>(duonOptions("TDVD0000000101"));
    ASSERT_TRUE(waitForShown("TDVD0000000101"));

    ASSERT_EQ(model.getAvailableDevices().size(), 1u);
    EXPECT_EQ(model.getAvailableDevices()[0].productId, duonProductId);
    EXPECT_EQ(model.getProductId(), duonProductId);
    EXPECT_FALSE(model.getInputChannels().isEmpty());
    EXPECT_TRUE(mediator->getDeviceMediator().isDeviceSimulated());
    EXPECT_FALSE(mediator->getConnectedVirtualDevice().expired());
    const auto pending = delays->getPending();
    // Looks for the one-second delay among the pending ones, so other delays do not disturb the
    // test.
    EXPECT_NE(std::find(pending.begin(), pending.end(), 1000ms), pending.end());
}

TEST_F(Mediation, MeteringStartsOnlyWhenTheSecondHasPassed)
{
    auto& device = connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    EXPECT_TRUE(device.getCallsOf("startMetering").empty());
    // One delay of this length ran: the metering delay of the one device shown.
    EXPECT_EQ(delays->fire(1000ms), 1);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return device.getCallsOf("startMetering").size() == 1; }));
    EXPECT_FALSE(mediator->getDeviceMediator().isDeviceSimulated());
}

TEST_F(Mediation, ASecondDeviceIsListedAndShownOnlyWhenSwitchedTo)
{
    connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    connectScripted("BBBB0000000002", "Tamberly Quarn 4th Gen", 0x4E1A);
    ASSERT_TRUE(waitForAvailable(2));
    // Gives the second device the chance to take over wrongly before the next line checks that it
    // has not.
    settle();
    EXPECT_EQ(model.getDeviceSerialNumber(), "AAAA0000000001");

    // Neither the shown device nor a restart lets a switch through.
    dispatcher.dispatch<actions::SwitchDevice>("AAAA0000000001");
    model.setDeviceIsRestarting(true);
    dispatcher.dispatch<actions::SwitchDevice>("BBBB0000000002");
    // Settled while the restart flag is still up. If the flag were lowered first, the queued
    // switch could be handled without it and go through.
    settle();
    model.setDeviceIsRestarting(false);
    EXPECT_TRUE(log.of("NotifyDeviceSwitched").empty());
    EXPECT_EQ(model.getDeviceSerialNumber(), "AAAA0000000001");

    dispatcher.dispatch<actions::SwitchDevice>("BBBB0000000002");
    ASSERT_TRUE(waitForShown("BBBB0000000002"));
    settle();
    // The list covers the whole test, so a single entry also shows that the two refused switches
    // announced nothing. Both rates are the 48000 every scripted device answers.
    EXPECT_EQ(log.of("NotifyDeviceSwitched"),
        std::vector<std::string> {
            "NotifyDeviceSwitched(Tamberly Duon 4th Gen, 48000, Tamberly Quarn 4th Gen, 48000)" });
}

TEST_F(Mediation, DisconnectingTheShownDeviceShowsTheNextOrNoneUnlessRestarting)
{
    connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    connectScripted("BBBB0000000002");
    ASSERT_TRUE(waitForAvailable(2));

    // The second device was listed but not shown; with the first one gone it has to take its place
    // without a switch action.
    mediator->getRegistry()->removeVirtualDevice(*handleOf("AAAA0000000001"));
    ASSERT_TRUE(waitForShown("BBBB0000000002"));
    EXPECT_EQ(model.getAvailableDevices().size(), 1u);
    mediator->getRegistry()->removeVirtualDevice(*handleOf("BBBB0000000002"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }));

    connectScripted("CCCC0000000003");
    ASSERT_TRUE(waitForShown("CCCC0000000003"));
    // With the flag raised, losing the last device is taken as part of a restart: the list becomes
    // empty while the shown device stays in the model.
    model.setDeviceIsRestarting(true);
    mediator->getRegistry()->removeVirtualDevice(*handleOf("CCCC0000000003"));
    ASSERT_TRUE(waitForAvailable(0));
    // The list may be empty before the mediator has finished, so a late removal from the model
    // must get its chance to run.
    settle();
    EXPECT_TRUE(model.hasDevice()) << "a restarting device keeps its subtree";
}

TEST_F(Mediation, BadlyIdentifiedDevicesAreReportedWithoutTheirSerial)
{
    // Capturing starts before the first connection, because the messages are logged while a device
    // is being connected.
    testsupport::JuceLogCapture captured;
    connectScripted("1");
    ASSERT_TRUE(waitForShown("1")) << "a default serial is still shown";
    connectScripted("DDDD0000000004", std::nullopt);
    settle();

    EXPECT_TRUE(captured.lines().contains(
        "Device connected with missing info: pid=19993, name=Tamberly Duon 4th Gen, serial=1, "
        "firmwareUpdateInProgress=false"));
    EXPECT_TRUE(captured.lines().contains("Device connected with missing product name"));
    EXPECT_EQ(model.getAvailableDevices().size(), 1u) << "a device without a name is not listed";

    // Grades: 0 valid, 2 the default serial; the serial itself never travels.
    EXPECT_EQ(log.of("NotifyDeviceConnectionError"),
        (std::vector<std::string> { "NotifyDeviceConnectionError(19993, Tamberly Duon 4th Gen, 2, 1, false)",
            "NotifyDeviceConnectionError(19993, <none>, 0, 14, false)" }));
}

TEST_F(Mediation, UnsupportedProductsShowOnlyUntilASupportedDeviceIsShown)
{
    // Reported straight to the mediator, as a product it does not support has no scripted device
    // here.
    mediator->onUnsupportedDeviceConnected(0x4E16);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getUnsupportedDevice().has_value(); }));
    EXPECT_EQ(model.getUnsupportedDevice()->getProductId(), 0x4E16u);
    EXPECT_FALSE(VovMediator::supportsDevice(0x4E16));
    EXPECT_FALSE(VovMediator::supportsDevice(0x4E17));

    connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    EXPECT_FALSE(model.getUnsupportedDevice().has_value());
}

TEST_F(Mediation, IgnoringPhysicalDevicesKeepsSimulatedOnesAndTheSimulatedUnsupportedProduct)
{
    // The mediator was already built by the fixture, so the switch must be looked up when devices
    // arrive, not at construction. It stays in force until the end of the test.
    const korvalund::ScopedCommandLine commandLine({ "--ignore-physical-devices" });
    connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForAvailable(1));
    mediator->onUnsupportedDeviceConnected(0x4E16);
    // Both the device and the unsupported product should be held back, so their handling has to
    // finish before the two checks mean anything.
    settle();
    EXPECT_FALSE(model.hasDevice()) << "listed, not shown";
    EXPECT_FALSE(model.getUnsupportedDevice().has_value());

    // This product is let through under the same switch that held back 0x4E16 above.
    mediator->onUnsupportedDeviceConnected(0x4C12);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getUnsupportedDevice().has_value(); }));

    // Whether a device is simulated comes from the device layer, not from its serial.
    connectScripted("EEEE0000000005", "Tamberly Duon 4th Gen", duonProductId, true);
    ASSERT_TRUE(waitForShown("EEEE0000000005"));
}

TEST_F(Mediation, DeveloperActionsFromAPhoneOrMidiAreIgnored)
{
    for (const auto origin : { ActionOrigin::remoteControl, ActionOrigin::midi })
    {
        // Built by hand because the origin has to be set before the action is dispatched.
        auto action = std::make_unique<actions::ConnectVirtualDevice>(duonOptions("TDVD0000000102"));
        action->origin = origin;
        dispatcher.dispatch(std::move(action));
    }
    settle();
    // Asks the registry, not the model, so a device that was created but not yet shown would also
    // be noticed.
    EXPECT_TRUE(mediator->getRegistry()->getConnectedDevices().empty());
}

TEST_F(Mediation, ARestartedSimulatedDeviceComesBackWithTheSameSerial)
{
    const auto options = duonOptions("TDVD0000000103");
    dispatcher.dispatch<actions::ConnectVirtualDevice>(options);
    ASSERT_TRUE(waitForShown("TDVD0000000103"));
    // Kept for comparison: the serial is the same before and after, so waiting for the serial
    // alone would succeed at once on the old device.
    const auto old = mediator->getDeviceMediator().getDevice();
    ASSERT_TRUE(old.has_value());

    dispatcher.dispatch<actions::ResolveVirtualDeviceRestart>(options);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto current = mediator->getDeviceMediator().getDevice();
            return current && *current != *old && model.getDeviceSerialNumber() == "TDVD0000000103";
        }));
    // The old handle does not carry over to the new device, even though the serials match; reading
    // through it reports a disconnection.
    EXPECT_TRUE(old->getSerialNumber().get().error().is<vov::DeviceDisconnected>());
    EXPECT_EQ(model.getAvailableDevices().size(), 1u);
}

TEST_F(Mediation, ARestartIsSentAfterTheGraceAndTimesOutAfterThirtySeconds)
{
    struct Case
    {
        bool simulated;
        std::chrono::milliseconds grace;
    };
    // A physical device gets four seconds between the request and the restart, a simulated one
    // none, though its delay still has to be fired.
    for (const auto& [simulated, grace] : { Case { false, 4000ms }, Case { true, 0ms } })
    {
        const auto serial = simulated ? "SSSS0000000001" : "RRRR0000000001";
        auto& device = connectScripted(serial, "Tamberly Duon 4th Gen", duonProductId, simulated);
        ASSERT_TRUE(waitForShown(serial));
        // Uses up the metering delay, so the comparisons with the whole pending list below see the
        // restart's delays alone.
        delays->fire(1000ms);

        mediator->getDeviceMediator().withDeviceRestart(
            [](vov::Device& shown) { shown.setDigitalIoConfig(vov::DigitalIoMode::coaxialSpdif); });
        // The grace period is the one thing pending; the restart flag goes up once it has fired.
        EXPECT_EQ(delays->getPending(), std::vector { grace });
        EXPECT_EQ(delays->fire(grace), 1);
        EXPECT_TRUE(model.getDeviceIsRestarting());
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return device.getCallsOf("reset").size() == 1; }));
        EXPECT_EQ(device.getCallsOf("setDigitalIoConfig").size(), 1u);

        // The grace period has been replaced by the time-out, which runs until the device returns.
        EXPECT_EQ(delays->getPending(), std::vector { 30000ms });
        delays->fire(30000ms);
        EXPECT_FALSE(model.getDeviceIsRestarting());
        EXPECT_FALSE(model.hasDevice());
        EXPECT_FALSE(mediator->getDeviceMediator().hasDevice());
        // The time-out cleared the model, but the device never left the registry. It is removed by
        // hand so that the next case starts with an empty list.
        mediator->getRegistry()->removeVirtualDevice(*handleOf(serial));
        ASSERT_TRUE(waitForAvailable(0));
        // Without a length it runs whatever is still pending, so nothing leaks into the next case.
        delays->fire();
    }
}

TEST_F(Mediation, AForcedFactoryResetTimeOutEndsOnlyAProcessStillRunning)
{
    using Stage = FactoryResetProcess::Stage;
    // What happens between the confirmation and the time-out, and the stage expected afterwards;
    // an empty stage means that no process is left.
    struct Case
    {
        const char* name;
        std::function<void(Model&)> meanwhile;
        std::optional<Stage> after;
    };
    const Case cases[] = {
        { "still running", [](Model&) {}, Stage::timedOut },
        { "succeeded", [](Model& m) { m.updateFactoryResetStage(Stage::succeeded); }, Stage::succeeded },
        { "ended", [](Model& m) { m.clearFactoryResetProcess(); }, std::nullopt },
    };
    connectScripted("FFFF0000000001");
    ASSERT_TRUE(waitForShown("FFFF0000000001"));
    // The metering delay has the same length as the forced time-out. Left pending, it would make
    // the first count below 2 instead of 1.
    delays->fire(1000ms);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dispatcher.dispatch<actions::factoryReset::ConfirmWithForcedTimeout>();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getFactoryResetState().has_value(); }));
        c.meanwhile(model);
        // The time-out fires in all three cases, even when the process has already succeeded or
        // ended, so it must check the stage before changing it.
        EXPECT_EQ(delays->fire(1000ms), 1);
        const auto process = model.getFactoryResetState();
        EXPECT_EQ(process ? std::optional(process->stage) : std::nullopt, c.after);
        // Without this the next round's wait would be met at once by the process of this round.
        model.clearFactoryResetProcess();
    }
}

TEST_F(Mediation, ADeviceBackFromARestartCompletesItWithoutARebuild)
{
    connectScripted("RRRR0000000001");
    ASSERT_TRUE(waitForShown("RRRR0000000001"));
    mediator->getDeviceMediator().withDeviceRestart([](vov::Device&) {});
    delays->fire(4000ms);
    ASSERT_TRUE(model.getDeviceIsRestarting());

    // Removing the device and adding another with the same serial plays the restart as the
    // registry sees it.
    mediator->getRegistry()->removeVirtualDevice(*handleOf("RRRR0000000001"));
    ASSERT_TRUE(waitForAvailable(0));
    auto& back = connectScripted("RRRR0000000001");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getDeviceIsRestarting(); }));
    // Building the model anew would have read the inputs from the returned device.
    EXPECT_TRUE(back.getCallsOf("getInputs").empty()) << "the model kept the subtree";
    const auto pending = delays->getPending();
    // Searched for one by one, since other delays, such as the metering delay never fired here,
    // may be pending as well.
    EXPECT_NE(std::find(pending.begin(), pending.end(), 3000ms), pending.end());
    EXPECT_EQ(std::find(pending.begin(), pending.end(), 30000ms), pending.end()) << "the time-out is gone";
}

TEST_F(Mediation, ADestroyedMediatorLeavesNoFrozenRestartAndHearsNothing)
{
    auto& device = connectScripted("RRRR0000000001");
    ASSERT_TRUE(waitForShown("RRRR0000000001"));
    mediator->getDeviceMediator().withDeviceRestart([](vov::Device&) {});
    delays->fire(4000ms);
    ASSERT_TRUE(model.getDeviceIsRestarting());

    // The registry is reached through the mediator, so it has to be held separately to outlive it.
    const auto registry = mediator->getRegistry();
    mediator.reset();
    // Destroying the mediator in the middle of a restart ends the restart: nobody is left to
    // complete it or time it out.
    EXPECT_FALSE(model.getDeviceIsRestarting());
    EXPECT_FALSE(model.hasDevice());

    // The device outlives the mediator: what it reports now and what was posted finds no one.
    device.inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 96000 });
    // The front device is the right one because just one was connected.
    registry->removeVirtualDevice(registry->getConnectedDevices().front());
    // None of the mediator's delays, the restart time-out included, is left to run.
    EXPECT_EQ(delays->fire(), 0);
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.hasDevice());
}

TEST_F(Mediation, RestartSettingsAskedForOneDeviceNeverReachTheNext)
{
    connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    connectScripted("BBBB0000000002");
    ASSERT_TRUE(waitForAvailable(2));
    // The setting now waits for an answer on behalf of the first device.
    mediator->getDeviceMediator().getRestartConfirmation().promptForDigitalIoModeRestart(
        vov::DigitalIoMode::coaxialSpdif);

    dispatcher.dispatch<actions::SwitchDevice>("BBBB0000000002");
    ASSERT_TRUE(waitForShown("BBBB0000000002"));
    // A confirmation that arrives after the switch must find nothing waiting, or the second device
    // would be restarted with a setting chosen for the first.
    dispatcher.dispatch<actions::deviceRestart::Confirm>();
    settle();
    EXPECT_TRUE(log.of("ConfirmDigitalIoModeRestart").empty());
}

TEST_F(Mediation, ASecondResetConfirmationWhileTheResetRunsIsIgnored)
{
    auto& device = connectScripted("AAAA0000000001");
    ASSERT_TRUE(waitForShown("AAAA0000000001"));
    delays->fire(1000ms);
    model.startFactoryResetProcess({ FactoryResetProcess::Stage::required, true });

    dispatcher.dispatch<actions::factoryReset::Confirm>();
    dispatcher.dispatch<actions::factoryReset::Confirm>();
    // The forced variant must not get past the running reset either, although it is a different
    // action.
    dispatcher.dispatch<actions::factoryReset::ConfirmWithForcedTimeout>();
    settle();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return device.getCallsOf("reset").size() == 1; }));
    // The wait above ends at the first reset, so a second one could still be on its way; settling
    // again lets it arrive and be counted.
    settle();
    EXPECT_EQ(device.getCallsOf("restoreFactoryDefaults").size(), 1u);
    EXPECT_EQ(device.getCallsOf("reset").size(), 1u);
    // The second field still holds the true it was started with, so the repeated confirmations did
    // not replace the process.
    EXPECT_EQ(model.getFactoryResetState(), (FactoryResetProcess { FactoryResetProcess::Stage::inProgress, true }));
}

TEST_F(Mediation, ASimulatedDuonResetsOnceForADoubleConfirmationAndAgainForANewProcess)
{
    dispatcher.dispatch<actions::ConnectVirtualDevice>(duonOptions("TDVD0000000105"));
    ASSERT_TRUE(waitForShown("TDVD0000000105"));
    delays->fire(1000ms);
    // Makes the whole-list comparison below meaningful, as anything pending then comes from the
    // confirmations.
    ASSERT_TRUE(delays->getPending().empty());
    // Sends both confirmations before settling, so the second meets a reset that is already under
    // way, and returns the delays this left pending.
    const auto confirmTwice = [&]
    {
        dispatcher.dispatch<actions::factoryReset::Confirm>();
        dispatcher.dispatch<actions::factoryReset::Confirm>();
        settle();
        return delays->getPending();
    };

    // Two confirmations leave one delay; a second reset would have added another.
    EXPECT_EQ(confirmTwice(), std::vector { std::chrono::milliseconds(VovMediator::simulatedFactoryResetDelay) });
    EXPECT_EQ(delays->fire(VovMediator::simulatedFactoryResetDelay), 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] {
        const auto process = model.getFactoryResetState();
        return process && process->stage == FactoryResetProcess::Stage::succeeded;
    }));

    dispatcher.dispatch<actions::factoryReset::Clear>();
    settle();
    // Runs any one-second delay left over from the first round; the count is not checked because
    // the test does not depend on one being there.
    delays->fire(1000ms);
    model.startFactoryResetProcess({ FactoryResetProcess::Stage::required, false });
    const auto pending = confirmTwice();
    // Counts this one delay instead of comparing the list, so others pending after the first reset
    // do not matter.
    EXPECT_EQ(std::count(pending.begin(), pending.end(), VovMediator::simulatedFactoryResetDelay), 1)
        << "a finished reset no longer stands in the way";
}

// Needs no device, model or registry: prompts go in by direct calls, while answers and results
// travel over the bus.
class RestartConfirmation : public ::testing::Test
{
protected:
    korvalund::ActionDispatcher dispatcher;
    ActionLog log { dispatcher };
    DeviceRestartConfirmationMediator confirmation { dispatcher };
};

TEST_F(RestartConfirmation, ConfirmSendsTheWaitingSettingsInTheirFixedOrder)
{
    // Asked for in a different order from the one expected below, so the result cannot simply
    // follow the order of the prompts.
    confirmation.promptForClockSourceRestart({ vov::Clock::Id { 1 }, "Internal", {} });
    confirmation.promptForDigitalIoModeRestart(vov::DigitalIoMode::coaxialSpdif);
    confirmation.promptForClockFollowRestart(vov::Enabled { true });
    confirmation.promptForClockFollowRestart(vov::Enabled { false });
    dispatcher.dispatch<actions::deviceRestart::Confirm>();
    // Dispatched before the loop is drained, as a quick double click would be.
    dispatcher.dispatch<actions::deviceRestart::Confirm>();
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();

    // One dialog per prompt; the later follow value replaced the earlier; the second confirm
    // finds nothing left.
    EXPECT_EQ(log.entries,
        (std::vector<std::string> { "ShowConfirmationDialog(\"\")", "ShowConfirmationDialog(\"\")",
            "ShowConfirmationDialog(\"\")", "ShowConfirmationDialog(\"\")", "ConfirmDigitalIoModeRestart(0)",
            "ConfirmExternalClockFollowRestart(false)", "ConfirmClockSourceRestart(Internal)" }));
}

TEST_F(RestartConfirmation, CancelDropsEverythingWaiting)
{
    confirmation.promptForInterfaceModeRestart(vov::InterfaceModeType::main);
    dispatcher.dispatch<actions::deviceRestart::Cancel>();
    // Confirming after the cancel shows that the setting is really gone, not just hidden until the
    // next answer.
    dispatcher.dispatch<actions::deviceRestart::Confirm>();
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(log.of("ConfirmInterfaceModeRestart").empty());
    EXPECT_FALSE(confirmation.hasPendingChanges());
}

} // namespace

} // namespace deviceMediationTests
} // namespace tamberly
