/*
 * Checks the snapshot that buildDeviceState takes of a device: which reads it makes and in what
 * order, what it holds when reads fail, and which values it derives from the answers. Most tests
 * script a double through `scripted`, which also logs every call, and read it through `handle`. An
 * answer stays in force for repeated reads until it is replaced, so later steps of a test inherit
 * earlier answers. The round-trip tests then put the snapshot into a Model and compare what comes
 * back; the last one takes it from a simulated device in a registry of its own.
 */
#include "ScriptedDeviceFixture.h"
#include "SimulatedDeviceFixture.h"

#include "device/DeviceStateReader.h"
#include "device/VirtualProtocol.h"
#include "device/models/VirtualDuon4thGen.h"

#include "model/Model.h"

#include <future>

namespace tamberly
{
namespace deviceStateReaderTests
{

namespace
{

using scripteddevicefixture::input;
using scripteddevicefixture::ScriptedDeviceFixture;
using vov::ChannelType;

using DeviceStateReader = ScriptedDeviceFixture;

// The reads expected for one input, spelt as the call log spells them: for id 1 the list runs from
// "getInputTypeForChannel(1)" to "getConsoleForChannel(1)". The order of the names matters, since
// the log is compared entry by entry.
std::vector<std::string> perInputReads(int id)
{
    std::vector<std::string> reads;
    for (const auto* name :
        { "getInputTypeForChannel", "getImpedanceForChannel", "getLineBoostForChannel", "getPhantomPowerForChannel",
            "getDriveForChannel", "getHighPassFilterEnabledForChannel", "getHardwareInsertEnabledForChannel",
            "getVelvaneForChannel", "getVelvaneModeForChannel", "getPeakwardEnabledForChannel", "getPadForChannel",
            "getPreampGainForChannel", "getPreampGainRangeForChannel", "isAutoGainInProgressForChannel",
            "getLinkForChannel", "getAvailableInputTypesForChannel", "getConsoleForChannel" })
        reads.push_back(std::string(name) + "(" + std::to_string(id) + ")");
    return reads;
}

// Set into the model and read back, a snapshot is equal but for the active mix, and the two
// match either way round.
void expectToSurviveTheModelRoundTrip(const DeviceState& state, std::optional<Model::DeviceKind> kind = std::nullopt)
{
    Model model;
    model.setDevice(state, kind);
    const auto readBack = model.getDeviceState();
    // The assertion leaves just this helper, so the calling test carries on after a failure here.
    ASSERT_TRUE(readBack.has_value());
    auto expected = state;
    // Taking this one field from the result blinds the comparison below to it alone; a difference
    // in another compared field still fails.
    expected.activeMix = readBack->activeMix;
    EXPECT_TRUE(*readBack == expected);
    // These two use the untouched state, so controlsMatch has to hold even where the active mix
    // differs.
    EXPECT_TRUE(state.controlsMatch(*readBack));
    EXPECT_TRUE(readBack->controlsMatch(state));
}

// Reads without a scripted answer are logged too, so the few answers below are enough to see the
// whole sequence.
TEST_F(DeviceStateReader, ReadsInTheFixedOrder)
{
    // A product without an update handler: nothing is asked for the firmware-update need.
    scripted->answer("getProductId", std::uint32_t { 0x4E16 });
    // The host input sits between the two analogue ones to show that it is skipped: inputs 1 and 2
    // get per-input reads, input 4 gets none.
    scripted->answer("getInputs",
        SourceChannels { input(1, ChannelType::analogue, "Analogue 1", "1"), input(4, ChannelType::host, "USB 1", "1"),
            input(2, ChannelType::analogue, "Analogue 2", "2") });
    // With no mixes there are no per-mix reads such as getMixerLevel in the expected log.
    scripted->answer("getMixes", std::vector<vov::Mix> {});
    scripted->answer("isAutoGainInProgressForChannel", false);

    const auto state = buildDeviceState(*handle);
    ASSERT_TRUE(state.has_value());

    // Repeats are part of the contract: getProductId() is expected four times in all, twice in
    // this first stretch.
    std::vector<std::string> expected { "getProductId()", "getSerialNumber()", "getProductName()",
        "getFirmwareVersion()", "getFirmwareIsEncrypted(\"App_Upgrade\")", "getProductId()", "getFirmwareVersion()",
        "getMsdMode()", "getSampleRate()", "getDriverVersion()", "getPowerMode()", "getDirectMonitorEnabled()",
        "getDirectMonitorMode()", "getSelectedInput()", "getInputs()" };
    // Input by input, not read by read: all seventeen reads of input 1 come before the first one
    // of input 2.
    for (const int id : { 1, 2 })
        for (auto& read : perInputReads(id))
            expected.push_back(std::move(read));
    // What follows the inputs happens once per device. No getClockSource() appears after
    // getClocks(), because that read needs more than one clock.
    for (const auto* read :
        { "getProductId()", "getOutputs()", "getOutputLinks()", "getRoutings()", "getInputs()", "getOutputs()",
            "getStreamingMode()", "getMixes()", "getMixes()", "getInputs()", "getVideoCallModeEnabled()",
            "getPhantomPowerPersist()", "getMainOutputLevel()", "getMainOutputMute()", "getMainOutputDim()",
            "getMainOutputMono()", "getExternalClockFollow()", "getClocks()", "getProductId()", "getTalkbackIsActive()",
            "getTalkbackDestinations()", "getActiveMonitorGroup()", "getDigitalIoConfig()", "getInterfaceMode()",
            "getLedBrightness()", "getLedSleep()", "getMultiAutoGainState()", "getInputs()", "getInputLinks()",
            "getMixes()", "getAutoGainTargetLevel()", "getGainLumbrelColour(1)", "getGainLumbrelColour(2)",
            "getGainLumbrelColour(0)", "getRoutings()", "getOutputs()", "getMeterLevels()" })
        expected.push_back(read);
    // The whole log is compared, so an extra, missing or moved read fails. A read added to the
    // reader has to be added above at its place.
    EXPECT_EQ(scripted->getCallLog(), expected);

    ASSERT_EQ(state->inputGroups.size(), 1);
    EXPECT_EQ(state->inputGroups[0].name, "Analogue");
    EXPECT_EQ(state->inputGroups[0].channels.size(), 2) << "playback channels are in no input group";
    EXPECT_TRUE(state->inputGroups[0].channels[0].supportsAutoGain) << "any answer means auto gain";
    EXPECT_EQ(state->autoGainCountIn, AutoGainCountIn::off);
    // Empty rather than false: nobody asked, so there is no answer to show.
    EXPECT_FALSE(state->needsFirmwareUpdate.has_value());
}

// No read is scripted here, so each one returns the disconnection error. The snapshot is still
// built: failed reads leave defaults, while an empty result is what a call on the device's own
// sequencer gets.
TEST_F(DeviceStateReader, ADeviceFailingEveryReadGivesTheDefaults)
{
    scripted->failUnscripted(utils::error(vov::DeviceDisconnected()));
    const auto state = buildDeviceState(*handle);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->productId, 0u);
    // An unread power mode counts as normal mode.
    EXPECT_TRUE(state->powerMode.isInNormalMode());
    EXPECT_TRUE(state->inputGroups.isEmpty());
    EXPECT_TRUE(state->outputGroups.isEmpty());
    EXPECT_TRUE(state->routings.isEmpty());
    EXPECT_TRUE(state->mixes.isEmpty());
    // A failed meter read means no metering, whereas a successful read of an empty list means
    // metering is there, as the clock test below checks.
    EXPECT_FALSE(state->hasMetering);
    EXPECT_FALSE(state->mixerAvailable);
    EXPECT_EQ(state->mixerChannelsRemaining, 0);
    EXPECT_FALSE(state->talkback.has_value());
    EXPECT_FALSE(state->monitorSwitching.has_value());
}

// Runs one double through a table of products, serial numbers and sample rates, and checks the
// values the reader derives from them.
TEST_F(DeviceStateReader, IdentityEditionAndMixerAvailability)
{
    struct Case
    {
        std::uint32_t productId;
        const char* serial;
        // Empty makes the sample rate read fail instead of answering.
        std::optional<int> rate;
        std::optional<std::string> expectedName;
        bool mixerAvailable;
    };
    // The first three rows show that the edition suffix needs both product 0x4E19 and a serial
    // number starting with capital "SY". The others show the mixer's dependence on product and
    // rate: 0x4E13 has it at 96000, but not at 176400 or with the rate unread, and 0x4E10 lacks it
    // even at 44100.
    const Case cases[] = {
        { 0x4E19, "SY12345", 192000, "Tamberly Duon 4th Gen Orvane Edition", true },
        { 0x4E19, "sy12345", 44100, "Tamberly Duon 4th Gen", true },
        { 0x4E18, "SY12345", 44100, "Tamberly Duon 4th Gen", true },
        { 0x4E13, "X", 96000, "Tamberly Duon 4th Gen", true },
        { 0x4E13, "X", 176400, "Tamberly Duon 4th Gen", false },
        { 0x4E10, "X", 44100, "Tamberly Duon 4th Gen", false },
        { 0x4E13, "X", std::nullopt, "Tamberly Duon 4th Gen", false },
    };
    for (const auto& c : cases)
    {
        // The id is printed in decimal, so 0x4E19 shows up in a failure as 19993.
        SCOPED_TRACE(c.productId);
        scripted->answer("getProductId", c.productId);
        scripted->answer("getSerialNumber", std::string(c.serial));
        scripted->answer("getProductName", std::string("Tamberly Duon 4th Gen"));
        // Four numbers go in and three come out: 3, 0, 2452, 0 is shown as "3.0.2452".
        scripted->answer(
            "getFirmwareVersion", vov::FirmwareVersion { vov::FirmwareAppType::unspecified, { 3, 0, 2452, 0 } });
        // Each round has to set the rate or its failure, or the previous row's rate would still be
        // answered.
        if (c.rate)
            scripted->answer("getSampleRate", utils::Hertz { *c.rate });
        else
            scripted->failDisconnected("getSampleRate");
        const auto state = buildDeviceState(*handle);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->productName, c.expectedName);
        EXPECT_EQ(state->firmwareVersion, "3.0.2452");
        EXPECT_EQ(state->mixerAvailable, c.mixerAvailable);
        // Routable sources depend on the product here and not on the rate, so 0x4E10 has them
        // although its mixer is unavailable.
        EXPECT_EQ(state->mixerHasRoutableSources, c.productId == 0x4E13 || c.productId == 0x4E10);
    }

    // This replaces the name answered in the loop. A name that cannot be read stays empty; none is
    // made up from the product id.
    scripted->failDisconnected("getProductName");
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    EXPECT_EQ(buildDeviceState(*handle)->productName, std::nullopt);
}

// Takes two snapshots of one double, the second after more answers have been scripted.
TEST_F(DeviceStateReader, ClocksDigitalModesAndCapabilities)
{
    // A single clock leaves nothing to choose, so the snapshot lists no clocks at all.
    scripted->answer("getClocks", vov::Clocks { { vov::Clock::Id { 0 }, "Internal", std::nullopt } });
    auto state = buildDeviceState(*handle);
    EXPECT_TRUE(state->clocks.empty());
    EXPECT_TRUE(scripted->getCallsOf("getClockSource").empty()) << "one clock: no source read";

    scripted->answer("getClocks",
        vov::Clocks {
            { vov::Clock::Id { 0 }, "Internal", std::nullopt }, { vov::Clock::Id { 1 }, "S/PDIF", std::nullopt } });
    // The source has an id but no lock status, so clockSource is filled while clockSyncState stays
    // empty.
    scripted->answer("getClockSource", vov::Clock { vov::Clock::Id { 1 }, "S/PDIF", std::nullopt });
    // Both modes are reported, but the one marked unavailable is dropped: of opticalSpdif and
    // dualAdat just the first reaches the snapshot.
    scripted->answer("getDigitalIoConfig",
        vov::DigitalIoConfig { vov::DigitalIoMode::opticalSpdif,
            { { vov::DigitalIoMode::opticalSpdif, vov::Available { true } },
                { vov::DigitalIoMode::dualAdat, vov::Available { false } } } });
    scripted->answer("getMultiAutoGainState", vov::MultiAutoGainState::inProgress);
    // An empty list is still a successful read, and that is what turns hasMetering on.
    scripted->answer("getMeterLevels", std::vector<vov::MeterLevel> {});
    state = buildDeviceState(*handle);
    EXPECT_EQ(state->clockSource, vov::Clock::Id { 1 });
    EXPECT_EQ(state->clockSyncState, std::nullopt) << "a clock without lock state";
    EXPECT_EQ(state->availableDigitalIoModes, std::vector { vov::DigitalIoMode::opticalSpdif });
    EXPECT_TRUE(state->supportsMultiChannelAutoGain);
    EXPECT_TRUE(state->hasMetering);
}

// Calls buildDeviceState from inside a listener callback and expects an empty result there.
TEST_F(DeviceStateReader, IsRefusedOnTheDevicesOwnSequencer)
{
    // Carries the verdict from the callback to the test's thread. A promise can be set once, so
    // the sample rate change must be injected once.
    std::promise<bool> refused;
    struct Probe : vov::DeviceListener
    {
        const vov::Device* device = nullptr;
        std::promise<bool>* refused = nullptr;
        // True means refused: the value is the negation of having a snapshot.
        void onSampleRateChanged(utils::Hertz) override { refused->set_value(! buildDeviceState(*device).has_value()); }
    } probe;
    probe.device = handle.get();
    probe.refused = &refused;
    handle->addListener(probe);
    scripted->inject(&vov::DeviceListener::onSampleRateChanged, utils::Hertz { 48000 });
    auto answer = refused.get_future();
    // The wait is bounded, so a callback that does not answer shows up as a failed assertion.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(answer.get());
    // The probe is a local, so it is taken off the device before it goes out of scope.
    handle->removeListener(probe);
}

// The double plays a fourth-generation two-input interface with one mix, in full.
void scriptFourthGenerationDevice(mediationkit::ScriptedDevice& device)
{
    using scripteddevicefixture::inputLink;
    using scripteddevicefixture::output;
    using scripteddevicefixture::outputLink;
    // This product id together with the "SY" serial number below yields the edition name that the
    // round-trip test expects.
    device.answer("getProductId", std::uint32_t { 0x4E19 });
    device.answer("getSerialNumber", std::string("SY0001"));
    device.answer("getProductName", std::string("Tamberly Duon 4th Gen"));
    device.answer("getFirmwareVersion", vov::FirmwareVersion { vov::FirmwareAppType::unspecified, { 3, 0, 2452, 0 } });
    device.answer("getSampleRate", utils::Hertz { 44100 });
    // Two analogue inputs and two host channels; the link below joins host channels 3 and 4 into
    // one stereo pair.
    device.answer("getInputs",
        SourceChannels { input(1, ChannelType::analogue, "Analogue 1", "1"),
            input(2, ChannelType::analogue, "Analogue 2", "2"), input(3, ChannelType::host, "USB 1", "1"),
            input(4, ChannelType::host, "USB 2", "2") });
    device.answer("getInputLinks", SourceLinks { inputLink(3, 4, "USB 1 - 2") });
    // Outputs 1 to 4 form two linked pairs, while the loopback output 5 stays on its own.
    device.answer("getOutputs",
        std::vector { output(1, ChannelType::analogue, "Line 1"), output(2, ChannelType::analogue, "Line 2"),
            output(3, ChannelType::headphones, "Headphones L"), output(4, ChannelType::headphones, "Headphones R"),
            output(5, ChannelType::host, "Loopback 1") });
    device.answer("getOutputLinks",
        std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>> {
            outputLink(1, 2, "Line 1 - 2"), outputLink(3, 4, "Headphones") });
    // The host pair feeds the line pair, 3 to 1 and 4 to 2; the headphones and the loopback have
    // no route.
    device.answer("getRoutings",
        std::vector<vov::Routing> { { vov::ValidSourceId { 3 }, vov::ValidDestinationId { 1 } },
            { vov::ValidSourceId { 4 }, vov::ValidDestinationId { 2 } } });
    device.answer("getMixes",
        std::vector<vov::Mix> { { vov::MixId { 0 }, "Direct Monitor", vov::SourceId { 20 }, vov::SourceId { 21 } } });
    // Levels the model keeps in decibels: whole decibels come back as the same gain.
    device.answer("getMixerLevel", utils::Level::fromDecibels(-6.0, utils::minusInfinityDecibels));
    device.answer("getMixerPan", vov::PanPosition {});
    device.answer("getMixerSplitToMono", false);
    device.answer("getMixLevel", utils::Level { 1.0f });
    device.answer("getMixMute", false);
    device.answer("getPhantomPowerForChannel", true);
    device.answer("getPreampGainForChannel", utils::Level::fromDecibels(24.5, utils::minusInfinityDecibels));
    device.answer("getInputTypeForChannel", vov::InputType::microphone);
    device.answer("getAvailableInputTypesForChannel", std::vector { vov::InputType::microphone, vov::InputType::line });
    device.answer("isAutoGainInProgressForChannel", false);
    device.answer("getSplitToMonoForChannel", false);
    device.answer("getHeadphoneMute", false);
    device.answer("getDirectMonitorEnabled", true);
    device.answer("getStreamingMode", vov::StreamingMode::off);
    device.answer("getMainOutputLevel", utils::Level { 1.0f });
    device.answer("getSelectedInput", 1);
    device.answer("getActiveMonitorGroup", vov::MonitorGroup::main);
    device.answer("isAlternateMonitorSwitchingEnabled", false);
}

// Checks several values before the round trip, because a snapshot full of defaults could survive
// it without proving much.
TEST_F(DeviceStateReader, AFourthGenerationDeviceSurvivesTheModelRoundTrip)
{
    scriptFourthGenerationDevice(*scripted);
    const auto state = buildDeviceState(*handle);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->productName, "Tamberly Duon 4th Gen Orvane Edition");
    EXPECT_EQ(state->firmwareVersion, "3.0.2452");
    EXPECT_EQ(state->sampleRate, 44100);
    EXPECT_EQ(state->activeMix, vov::MixId { 0 });
    ASSERT_EQ(state->mixes.size(), 1);
    // The device calls the mix "Direct Monitor"; the snapshot holds the shorter name.
    EXPECT_EQ(state->mixes[0].name, "Direct");
    EXPECT_TRUE(std::holds_alternative<DynamicMonitorSwitching>(state->monitorSwitching.value()));

    expectToSurviveTheModelRoundTrip(*state);
}

// Runs the same simulated product twice with different serial numbers, so the difference in
// product name can come from nothing but the serial number.
TEST(SimulatedDuonSnapshot, SurvivesTheModelRoundTrip)
{
    struct Case
    {
        std::string serialNumber;
        std::string productName;
    };
    for (const auto& [serialNumber, productName] : { Case { "TDVD0000000104", "Tamberly Duon 4th Gen" },
             Case { "SYVD0000000105", "Tamberly Duon 4th Gen Orvane Edition" } })
    {
        SCOPED_TRACE(serialNumber);
        // Declared before the registry, and so destroyed after it, because the protocol handed to
        // the registry was built with this dispatcher.
        korvalund::ActionDispatcher dispatcher;
        const auto registry = devicetest::makeRegistryWithoutTransport();
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = serialNumber;
        registry->addVirtualDevice(std::make_unique<VirtualProtocol>(std::move(options), dispatcher));
        // Accepting any device is enough: the registry has no transport and holds the one device
        // just added.
        const auto handle
            = registry->waitForMatchingDevice([](const vov::Device&) { return true; }, std::chrono::seconds(10));
        ASSERT_TRUE(handle.has_value());

        const auto state = buildDeviceState(*handle);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->productName, productName);
        EXPECT_EQ(state->firmwareVersion, "3.0.2452");
        EXPECT_EQ(state->sampleRate, 44100);
        // The kind is passed here, while the scripted round trip leaves it empty, so both ways of
        // calling setDevice are covered.
        expectToSurviveTheModelRoundTrip(*state, Model::DeviceKind::simulated);
    }
}

} // namespace

} // namespace deviceStateReaderTests
} // namespace tamberly
