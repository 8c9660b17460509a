/*
 * Runs the strategy from makeZenthStrategy against an emulated device whose app-space memory the
 * tests read and write byte by byte. A test prepares the memory, calls make(), then either sets a
 * value through the strategy and checks the bytes, or changes the bytes behind its back and
 * announces the change with userDcpReceived. The resulting callbacks wait in the owner's task
 * sequencer until reports() drains it, and arrive as lines of text that are compared in order.
 * Where a test needs another description or a failing dependency, it builds single behaviours over
 * a KdpContext of its own.
 */
#include "vov/behaviours/KdpContext.h"
#include "vov/families/zeqZenth/ZeqZenthBehaviours.h"
#include "vov/families/zeqZenth/ZeqZenthChannelControls.h"
#include "vov/families/zeqZenth/ZeqZenthStrategy.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "TestDevice.h"
#include "ZeqZenthDescription.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/Fault.h"
#include "deviceemulator/VendorAppSpace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zeqZenthStrategyTests
{

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;
using vov::DestinationId;
using vov::SourceId;

using zeqtest::zenthDescription;

namespace offset
{
// These offsets repeat the ones in zenthDescription, so a member moved there has to be moved here
// too. Gain holds one signed byte per input: 128 at offset 0, 129 at 1 and the line input 1 at 2.
constexpr std::size_t gain = 0;
constexpr std::size_t impedance = 7;
// Two keys, at 13 and 14, that both belong to input 129.
constexpr std::size_t impedancePair = 13;
// One byte per input, in the same order as the gains.
constexpr std::size_t inputType = 9;
// Six flags in a row, so offset 16 + 3 is the alternate group's enabled flag.
constexpr std::size_t groups = 16;
// One byte per pair: 24 serves outputs 130 and 131, and 25 serves 132 and 133.
constexpr std::size_t headphones = 24;
} // namespace offset

// Turns each callback into one line of text, so that a single comparison checks the values, their
// number and their order. Drive changes have no override here, so a drive write leaves no line in
// the reports.
class ZenthListener : public vov::DeviceListener
{
public:
    void onPreampGainChanged(SourceId source, const utils::Level& level) override
    {
        // Printed in whole decibels, so a fraction would not show here; the gain test also checks
        // the byte written.
        add("gain {} {:.0f}", source.value(), level.toDecibels());
    }
    void onInputTypeChanged(SourceId source, vov::InputType type) override
    {
        add("input type {} {}", source.value(), type);
    }
    void onImpedanceChanged(SourceId source, vov::ValueWithOptions<vov::ImpedanceMode> impedance) override
    {
        std::string available;
        // Only the available options are listed, each with its own leading space: "of low high"
        // means that the others were present but not available, and a bare "of" that none was.
        for (const auto& option : impedance.options)
            if (bool(option.available))
                available += fmt::format(" {}", option.value);
        add("impedance {} {} of{}", source.value(), impedance.value, available);
    }
    void onConsoleChanged(SourceId source, vov::Console console) override
    {
        // The amount's range is left out of the line; tests that care about it compare the whole
        // Console value.
        add("console {} {} {}", source.value(), bool(console.enabled), console.amount.value);
    }
    void onVelvaneChanged(SourceId source, bool on) override { add("velvane {} {}", source.value(), on); }
    void onHeadphoneMuteChanged(DestinationId destination, bool mute) override
    {
        add("headphone {} {}", destination.value(), mute);
    }
    void onAlternateMonitorSwitchingEnabledChanged(bool on) override { add("switching {}", on); }
    // Printed as the enumerator's number: 0 is main and 1 is alternate.
    void onActiveMonitorGroupChanged(vov::MonitorGroup group) override { add("active {}", static_cast<int>(group)); }
    void onSelectedInputChanged(int input) override { add("selected {}", input); }

    // Fills only while the sequencer is drained, and is emptied by reports().
    Strings heard;

private:
    template <typename... Args>
    void add(fmt::format_string<Args...> format, Args&&... args)
    {
        heard.push_back(fmt::format(format, std::forward<Args>(args)...));
    }
};

// The order of the members matters: the memory is laid out from the metadata and served by the
// emulator, so both come before it. The strategy comes last because it is made from the device,
// the metadata and the owner.
class ZenthStrategy : public ::testing::Test
{
protected:
    // Registered before there is a strategy, so that anything reported while one is being made
    // would show up in the first reports() too.
    ZenthStrategy() { owner->addListener(listener); }

    ~ZenthStrategy() override
    {
        // The strategy goes first, while the device and the owner it was made with still exist.
        // The listener is declared after the owner and so destroyed before it; without the removal
        // the owner would be left holding a listener that is gone.
        strategy.reset();
        owner->removeListener(listener);
    }

    // Tests set the device's memory first, then make the strategy.
    void make()
    {
        // The emulator's state is set before the device exists, so that initialise() already runs
        // against it.
        emulator->withState([](deviceemulator::DeviceState& state) { state.system.productId = 0x4E1E; });
        // This replaces any earlier device before the strategy is replaced, so a test that calls
        // make() again has to reset the strategy first.
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        strategy = vov::makeZenthStrategy(
            *device, metadata, vov::KdpDevice::ChangeBroadcaster(owner.get()), owner->getTaskSequencer());
    }

    // What the device changes on its own, then tells the host about.
    void deviceChanges(std::size_t at, Bytes bytes)
    {
        // The write alone tells the strategy nothing; the message after it makes the strategy look
        // at the memory again. The 1 is the notify-client value that the description gives the
        // members changed this way.
        memory->writeSilently(at, bytes);
        strategy->userDcpReceived(1);
    }

    // Returns what was heard since the previous call and forgets it. Tests also call it without
    // using the result, to drop reports caused by their own preparation.
    Strings reports()
    {
        testdevice::drain(owner->getTaskSequencer());
        auto heard = listener.heard;
        listener.heard.clear();
        return heard;
    }

    // Reads the device's memory directly, past the strategy, so it shows what was written and not
    // what the strategy believes.
    Bytes bytes(std::size_t at, std::size_t size) const { return memory->read(at, size); }

    const kdp::metadata::Metadata metadata { zenthDescription };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    // Both the change broadcaster and the task sequencer handed to the strategy come from this
    // object, which is why draining its sequencer delivers the strategy's reports.
    std::shared_ptr<testdevice::TestDevice> owner = std::make_shared<testdevice::TestDevice>();
    ZenthListener listener;
    std::unique_ptr<vov::CompositeBehaviourStrategy> strategy;
};

// Gives success a text of its own, so that an unexpected error prints its message in the failed
// comparison, and an unexpected success prints "no error".
template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result ? std::string("no error") : std::string(result.error().what());
}

TEST_F(ZenthStrategy, LeavesItsUnfilledSlotsToTheirPlaceholdersAndMetersAtThirtyHertz)
{
    make();
    EXPECT_EQ(strategy->getMeterReadFrequency(), 30.0);
    EXPECT_EQ(strategy->getProductName(), "Zeq Zenth");
    EXPECT_TRUE(strategy->getMetadata().has_value());
    // Input 128 does have a velvane control, yet its mode is refused: the mode is a slot of its
    // own, and its placeholder names the behaviour and the direction that is lacking.
    EXPECT_EQ(messageOf(strategy->setVelvaneModeForChannel(SourceId(128), vov::VelvaneMode::presence)),
        "kdp::VelvaneModeBehaviour: setter not implemented");
    EXPECT_EQ(messageOf(strategy->getLedBrightness()), "kdp::LedBrightnessBehaviour: getter not implemented");
    EXPECT_EQ(messageOf(strategy->getLedSleep()), "kdp::LedSleepBehaviour: getter not implemented");
    EXPECT_EQ(messageOf(strategy->getStreamingMode()), "kdp::StreamingModeBehaviour: getter not implemented");

    // Velvane itself goes through its control.
    ASSERT_TRUE(strategy->setVelvaneForChannel(SourceId(128), true));
    EXPECT_EQ(bytes(12, 1), Bytes { 1 });
    EXPECT_EQ(strategy->getVelvaneForChannel(SourceId(128)), true);
    EXPECT_EQ(reports(), Strings { "velvane 128 true" });
}

// The clamp depends on the kind of input: 100 dB becomes 79 on a Zeq input and 70 on the line
// input. 75 dB on input 129 stays 75, which shows that the second Zeq input has the wider range as
// well.
TEST_F(ZenthStrategy, GainIsClampedToTheInputsRangeAndRoundedToWholeDecibels)
{
    make();
    struct Case
    {
        const char* name;
        SourceId source;
        utils::Level level;
        std::int8_t written;
    };
    const Case cases[] = {
        { "Zeq input above its range", SourceId(128), utils::Decibels(100).toLevel(), 79 },
        { "line input above its range", SourceId(1), utils::Decibels(100).toLevel(), 70 },
        { "second Zeq input", SourceId(129), utils::Decibels(75).toLevel(), 75 },
        { "half a decibel rounds up", SourceId(1), utils::Decibels(42.5).toLevel(), 43 },
        { "less than half rounds down", SourceId(1), utils::Decibels(42.4).toLevel(), 42 },
        { "below the range", SourceId(128), utils::Decibels(-10).toLevel(), 0 },
        { "silence", SourceId(1), utils::Level(0.0f), 0 },
        // Mended: a level that is not a number passed the clamp and was written as -128.
        { "not a number", SourceId(128), utils::Level(std::numeric_limits<float>::quiet_NaN()), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No case expects 55, so a set that wrote nothing, or wrote to another input's byte, is
        // caught. It also makes each set a real change that has to be reported.
        memory->writeSilently(offset::gain, Bytes { 55, 55, 55 });
        strategy->userDcpReceived(1);
        reports();
        ASSERT_TRUE(strategy->setPreampGainForChannel(c.source, c.level));
        // The same mapping from input to gain index as the controls in the description.
        const auto index = c.source.value() == 128 ? 0 : c.source.value() == 129 ? 1 : 2;
        EXPECT_EQ(static_cast<std::int8_t>(bytes(offset::gain + index, 1)[0]), c.written);
        EXPECT_EQ(reports(), Strings { fmt::format("gain {} {}", c.source.value(), c.written) });
    }

    const auto zeqRange = strategy->getPreampGainRangeForChannel(SourceId(129));
    EXPECT_FLOAT_EQ(zeqRange->maximum.toDecibels(), 79.0f);
    EXPECT_FLOAT_EQ(zeqRange->minimum.toDecibels(), 0.0f);
    // A default SourceId names no Zeq input and gets the line input's range.
    EXPECT_FLOAT_EQ(strategy->getPreampGainRangeForChannel(SourceId())->maximum.toDecibels(), 70.0f);

    // As signed bytes these are -128, -127 and 0. The lowest value reads back as a level of zero,
    // that is silence, while -127 is still an ordinary decibel figure.
    memory->writeSilently(offset::gain, Bytes { 0x80, 0x81, 0 });
    strategy->userDcpReceived(1);
    EXPECT_EQ(strategy->getPreampGainForChannel(SourceId(128)), utils::Level(0.0f));
    EXPECT_FLOAT_EQ(strategy->getPreampGainForChannel(SourceId(129))->toDecibels(), -127.0f);
    EXPECT_EQ(reports(), (Strings { "gain 128 -128", "gain 129 -127", "gain 1 0" }));
}

TEST_F(ZenthStrategy, ColouringAmountsStayWithinTheirRanges)
{
    make();
    struct Case
    {
        const char* name;
        vov::Result<void> result;
        const char* expected;
    };
    // The setters run while this array is being initialised, so every refused call has been made
    // before the first message is compared. 256 fails against the 0 to 255 that stands in when a
    // console amount has no described range; a drive amount has no such fallback and is refused
    // altogether.
    const Case cases[] = {
        { "console beyond the fallback range", strategy->setConsoleAmountForChannel(SourceId(128), 256),
            "Console amount must be between 0 and 255, but got 256" },
        { "console below the described range", strategy->setConsoleAmountForChannel(SourceId(129), 9),
            "Console amount must be between 10 and 20, but got 9" },
        { "drive beyond its range", strategy->setDriveAmountForChannel(SourceId(128), 11),
            "Drive amount must be between 0 and 10, but got 11" },
        { "drive without a range", strategy->setDriveAmountForChannel(SourceId(129), 1),
            "Could not read range for drive amount" },
        { "no console on the line input", strategy->setConsoleAmountForChannel(SourceId(1), 1),
            "console-amount control not supported on given channel" },
        { "no drive on the line input", strategy->setDriveAmountForChannel(SourceId(1), 1),
            "drive-amount control not supported on given channel" },
        { "console switch on the line input", strategy->setConsoleEnabledForChannel(SourceId(1), vov::Enabled(true)),
            "console control not supported on given channel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.result), c.expected);
    }
    // Bytes 27 and 28 are input 129's console and drive amounts, untouched by the refused sets.
    EXPECT_EQ(bytes(27, 2), (Bytes { 0, 0 }));

    // Both ends of a range are allowed.
    ASSERT_TRUE(strategy->setConsoleAmountForChannel(SourceId(129), 20));
    ASSERT_TRUE(strategy->setConsoleAmountForChannel(SourceId(129), 10));
    ASSERT_TRUE(strategy->setDriveAmountForChannel(SourceId(128), 10));
    ASSERT_TRUE(strategy->setDriveAmountForChannel(SourceId(128), 0));
    EXPECT_EQ(bytes(27, 1), Bytes { 10 });

    ASSERT_TRUE(strategy->setConsoleAmountForChannel(SourceId(128), 255));
    // The amount was set before the switch, so the reports first say "false 255" and then "true
    // 255". The switch also turns input 129's console on, which adds a third line with that
    // input's own amount, 10.
    ASSERT_TRUE(strategy->setConsoleEnabledForChannel(SourceId(128), vov::Enabled(true)));
    EXPECT_EQ(strategy->getConsoleForChannel(SourceId(128)), (vov::Console { vov::Enabled(true), { 255, 0, 255 } }));
    EXPECT_EQ(strategy->getDriveForChannel(SourceId(128)), (vov::Drive { vov::Enabled(false), { 0, 0, 10 } }));
    // The range is part of the value returned, so without one even reading the drive fails.
    EXPECT_EQ(messageOf(strategy->getDriveForChannel(SourceId(129))), "Could not read range for drive amount");
    // The two Zeq inputs share one console switch in this description.
    EXPECT_EQ(reports(),
        (Strings { "console 129 false 20", "console 129 false 10", "console 128 false 255", "console 128 true 255",
            "console 129 true 10" }));
}

// The stored key and the input type together give the impedance. Key 3 is high for an instrument
// but zeq110 for a microphone, so neither byte can be interpreted alone.
TEST_F(ZenthStrategy, ImpedanceKeysMeanOtherSettingsForAnInstrument)
{
    // Input 128 starts as an instrument (2); the other two are microphones (0).
    memory->writeSilently(offset::inputType, Bytes { 2, 0, 0 });
    memory->writeSilently(offset::impedance, Bytes { 3 });
    make();

    // Instrument: "eZeq110" is high, and only low and high are offered.
    const auto impedance = strategy->getImpedanceForChannel(SourceId(128));
    ASSERT_TRUE(impedance);
    EXPECT_EQ(impedance->value, vov::ImpedanceMode::high);
    // All four options are listed whatever the type, in the order low, zeq110, medium, high; the
    // type decides only which are available.
    ASSERT_EQ(impedance->options.size(), 4u);
    EXPECT_TRUE(bool(impedance->options[0].available));
    EXPECT_FALSE(bool(impedance->options[1].available));
    EXPECT_FALSE(bool(impedance->options[2].available));
    EXPECT_TRUE(bool(impedance->options[3].available));
    EXPECT_EQ(messageOf(strategy->setImpedanceForChannel(SourceId(128), vov::ImpedanceMode::med)),
        "'medium' is not a valid impedance value when input type is set to 'instrument'");
    // Low for an instrument is stored as "eInst", 4, and not as "eLow", 0.
    ASSERT_TRUE(strategy->setImpedanceForChannel(SourceId(128), vov::ImpedanceMode::low));
    EXPECT_EQ(bytes(offset::impedance, 1), Bytes { 4 });

    // Microphone: the instrument's key means nothing.
    ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(128), vov::InputType::microphone));
    EXPECT_EQ(bytes(offset::inputType, 1), Bytes { 0 });
    EXPECT_EQ(messageOf(strategy->getImpedanceForChannel(SourceId(128))),
        "'eInst' cannot be mapped to an impedance value when input type is set to 'microphone'");

    // Line: nothing is offered, yet a set is written.
    ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(128), vov::InputType::line));
    // This also replaces the leftover 4 with "eHigh", 2, which makes the impedance readable again
    // below.
    ASSERT_TRUE(strategy->setImpedanceForChannel(SourceId(128), vov::ImpedanceMode::high));
    EXPECT_EQ(bytes(offset::impedance, 1), Bytes { 2 });
    const auto line = strategy->getImpedanceForChannel(SourceId(128));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->options.size(), 4u);
    for (const auto& option : line->options)
        EXPECT_FALSE(bool(option.available));

    // Puts two keys into input 129's row and returns the outcome of reading them. Keys that differ
    // are an error that lists both; equal keys count as one, and 3 is valid because this input is
    // a microphone.
    const auto keysHeld = [&](Bytes keys)
    {
        memory->writeSilently(offset::impedancePair, keys);
        strategy->userDcpReceived(0xFFFFFFFFu);
        return messageOf(strategy->getImpedanceForChannel(SourceId(129)));
    };
    EXPECT_EQ(keysHeld({ 2, 0 }), "expected an unambiguous enum key, got eHigh, eLow");
    EXPECT_EQ(keysHeld({ 3, 3 }), "no error");
}

TEST_F(ZenthStrategy, InputTypesFollowTheInputsOffer)
{
    make();
    using vov::InputType;
    EXPECT_EQ(strategy->getAvailableInputTypesForChannel(SourceId(129)),
        (std::vector<InputType> { InputType::microphone, InputType::line, InputType::instrument }));
    EXPECT_EQ(strategy->getAvailableInputTypesForChannel(SourceId(1)),
        (std::vector<InputType> { InputType::microphone, InputType::line }));
    // A playback channel has no input-type control: its offer is an empty list and not an error,
    // but a set is refused.
    EXPECT_EQ(strategy->getAvailableInputTypesForChannel(SourceId(384)), std::vector<InputType> {});
    EXPECT_EQ(messageOf(strategy->setInputTypeForChannel(SourceId(384), InputType::line)),
        "input-type control not supported on given channel");
    // The line input does have the control, so here the refusal comes from its offer, and with
    // another message.
    EXPECT_EQ(messageOf(strategy->setInputTypeForChannel(SourceId(1), InputType::instrument)),
        "Input type not supported by channel");
    EXPECT_EQ(bytes(offset::inputType, 3), (Bytes { 0, 0, 0 }));

    // This is the line input's byte. A number that matches no type is an error that names it, not
    // a default type.
    memory->writeSilently(offset::inputType + 2, Bytes { 7 });
    strategy->userDcpReceived(1);
    EXPECT_EQ(messageOf(strategy->getInputTypeForChannel(SourceId(1))), "unexpected value for input type: 7");
    reports();

    // A behaviour whose offer cannot be read refuses every type.
    auto context = std::make_unique<vov::kdp::KdpContext>(
        *device, std::make_shared<kdp::AppSpace>(*device, metadata), metadata, vov::KdpDevice::ChangeBroadcaster());
    // Input 128 would normally accept line, so the failing offer is the only reason for the
    // refusal. The offer's own text, "unreadable", is not passed on.
    vov::kdp::ZeqZenthInputType unknownOffer(*context,
        vov::kdp::AvailableInputTypesBehaviour::fromFunction(
            [](const vov::kdp::Context&, SourceId) -> vov::Result<std::vector<InputType>>
            { return vov::result::error("unreadable"); }));
    EXPECT_EQ(
        messageOf(unknownOffer.set(*context, SourceId(128), InputType::line)), "Available input types not specified");
}

// The input type is built before the impedance, so it hears the change first.
TEST_F(ZenthStrategy, AnInputTypeChangeReportsTheTypeAndThenTheImpedanceWithItsNewOptions)
{
    // The key stays 3 throughout, yet the impedance is reported each time, because a new input
    // type changes both its meaning and its options.
    memory->writeSilently(offset::impedance, Bytes { 3 });
    make();
    deviceChanges(offset::inputType, Bytes { 2 });
    EXPECT_EQ(reports(), (Strings { "input type 128 instrument", "impedance 128 high of low high" }));
    deviceChanges(offset::inputType, Bytes { 0 });
    EXPECT_EQ(reports(), (Strings { "input type 128 microphone", "impedance 128 zeq110 of low zeq110 medium high" }));
}

TEST_F(ZenthStrategy, AMonitorGroupChangeReportsEnablementBeforeSwitching)
{
    // Main is active and enabled, and both alternates are off. The change below makes the
    // alternate active and enabled and leaves main enabled only.
    memory->writeSilently(offset::groups, Bytes { 1, 1, 0, 0, 0, 0 });
    make();
    deviceChanges(offset::groups, Bytes { 0, 1, 1, 1, 0, 0 });
    EXPECT_EQ(reports(), (Strings { "switching true", "active 1" }));
    EXPECT_EQ(strategy->isAlternateMonitorSwitchingEnabled(), true);
    EXPECT_EQ(strategy->getActiveMonitorGroup(), vov::MonitorGroup::alternate);

    // Disabling the alternates leaves the active flags as they were read.
    ASSERT_TRUE(strategy->enableAlternateMonitorSwitching(false));
    EXPECT_EQ(bytes(offset::groups, 6), (Bytes { 0, 1, 1, 0, 0, 0 }));
    EXPECT_EQ(strategy->getActiveMonitorGroup(), vov::MonitorGroup::alternate);
    EXPECT_EQ(messageOf(strategy->setActiveMonitorGroup(vov::MonitorGroup::alternate2)),
        "cannot switch to 'alternate2' as it is not enabled");
    // Main can be chosen while switching is disabled. Its active flag is set and the alternate's
    // cleared in the same record.
    ASSERT_TRUE(strategy->setActiveMonitorGroup(vov::MonitorGroup::main));
    EXPECT_EQ(bytes(offset::groups, 6), (Bytes { 1, 1, 0, 0, 0, 0 }));
    EXPECT_EQ(reports(), (Strings { "switching false", "active 0" }));

    // A write the device refuses is the app space's error, and the record stays as it was.
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
    EXPECT_FALSE(strategy->enableAlternateMonitorSwitching(true));
    EXPECT_EQ(bytes(offset::groups, 6), (Bytes { 1, 1, 0, 0, 0, 0 }));
}

TEST_F(ZenthStrategy, HeadphoneSwitchesServeBothChannelsOfTheirPair)
{
    make();
    // 133 is the right channel of the second pair, so the second switch is written, and reading
    // the left channel, 132, gives the same answer.
    ASSERT_TRUE(strategy->setHeadphoneMute(DestinationId(133), true));
    EXPECT_EQ(bytes(offset::headphones, 2), (Bytes { 0, 1 }));
    EXPECT_EQ(strategy->getHeadphoneMute(DestinationId(132)), true);
    EXPECT_EQ(strategy->getHeadphoneMute(DestinationId(130)), false);
    // Reported for the left channel of the pair only.
    EXPECT_EQ(reports(), Strings { "headphone 132 true" });
    // The second switch was already on, so only the first one is a change and only 130 is
    // reported.
    deviceChanges(offset::headphones, Bytes { 1, 1 });
    EXPECT_EQ(reports(), Strings { "headphone 130 true" });

    // Two different refusals: 128 is a line output, while 134 is a headphone output for which no
    // switch is found.
    EXPECT_EQ(messageOf(strategy->setHeadphoneMute(DestinationId(128), true)),
        "Specified channel is not a valid headphone output");
    EXPECT_EQ(messageOf(strategy->getHeadphoneMute(DestinationId(134))),
        "App space member could not be found for specified channel");
}

TEST_F(ZenthStrategy, MainOutputMonoWaitsForItsAvailability)
{
    // The mono switch is on while its availability is off.
    memory->writeSilently(22, Bytes { 1, 0 });
    make();
    // Even switching mono off is refused while it is unavailable, and the byte keeps its 1.
    // Reading still works and returns both the value and its availability.
    EXPECT_EQ(messageOf(strategy->setMainOutputMonoEnabled(vov::Enabled(false))),
        "Main output mono is not available with the current monitoring configuration");
    EXPECT_EQ(bytes(22, 1), Bytes { 1 });
    const auto mono = strategy->getMainOutputMono();
    ASSERT_TRUE(mono);
    EXPECT_TRUE(bool(mono->value));
    EXPECT_FALSE(bool(mono->available));
}

TEST_F(ZenthStrategy, TheSelectedInputIsReportedFromEitherMember)
{
    make();
    EXPECT_EQ(strategy->getSelectedInput(), 0);
    // The byte is described as a bool but reported as an input number: 0 for the first Zeq input
    // and 1 for the second.
    deviceChanges(26, Bytes { 1 });
    EXPECT_EQ(strategy->getSelectedInput(), 1);
    EXPECT_EQ(reports(), Strings { "selected 1" });
}

// A device whose description lacks the members: the behaviours refuse, and drop the changes they
// cannot place.
TEST_F(ZenthStrategy, BehavioursOfMissingMembersAndChannelsFailOrStayQuiet)
{
    // Has a switch for the first headphone pair but no headphone output to go with it, and no
    // member for the selected input.
    const kdp::metadata::Metadata bare(kdptest::descriptionText(
        R"({"sources": [], "destinations": [{"name": "Line Out 1", "type": "analogue", "router-pin": 128}]})",
        R"("enums": {}, "structs": {"APP_SPACE": {"members": {
            "headphone1MuteSwitch": {"type": "bool", "offset": 0, "size": 1, "array-shape": [1]}}}})"));
    // Needed here for the device; the behaviours below work on the bare description and not on the
    // strategy this makes.
    make();
    vov::kdp::KdpContext context(
        *device, std::make_shared<kdp::AppSpace>(*device, bare), bare, vov::KdpDevice::ChangeBroadcaster(owner.get()));

    vov::kdp::ZeqZenthInputSelection selection(context);
    const auto selected = selection.get(context);
    ASSERT_FALSE(selected);
    // The error has a type of its own, so a caller can recognise a device without input selection
    // and need not compare texts.
    EXPECT_TRUE(selected.error().is<vov::kdp::ChannelSelectionNotSupported>());
    EXPECT_EQ(messageOf(selected), "Channel selection is not supported on this device");

    EXPECT_EQ(messageOf(vov::kdp::getChannelFor(context, vov::kdp::headphone1)),
        "Channel could not be found for changed app space member");
    vov::kdp::ZeqZenthHeadphoneMute mute(context);
    // The change is handed over directly. The context broadcasts to the real owner, so an empty
    // report list means that the change was dropped, not that nobody was listening.
    mute.notify(context, { vov::kdp::headphone1, { 0 }, true, false });
    EXPECT_EQ(reports(), Strings {});
}

// The counts of ADAT and playback channels that each band leaves: the first ones in the
// description's order are available, the rest not.
TEST_F(ZenthStrategy, EachSampleRateBandLeavesTheFirstChannelsOfAKindAvailable)
{
    struct Case
    {
        const char* name;
        std::uint32_t rate;
        std::uint8_t audioConfig;
        int adat;
        int playback;
        bool mixer;
    };
    // Dual ADAT matters only in the middle band here, where it raises the ADAT channels from 4 to
    // 8. The high band leaves none with or without it, and makes the mixer output unavailable too.
    const Case cases[] = {
        { "low band", 48000, 0, 8, 20, true },
        { "middle band", 96000, 0, 4, 18, true },
        { "middle band in dual ADAT", 96000, 1, 8, 18, true },
        { "high band", 192000, 0, 0, 10, false },
        { "high band in dual ADAT", 192000, 1, 0, 10, false },
    };
    // One mark per channel, so that a failed comparison shows at once which channels differ: 4 of
    // 10 reads "++++------".
    const auto availability = [&](int first, int count)
    {
        std::string marks;
        for (int i = first; i < first + count; ++i)
            marks += bool(strategy->getAvailabilityForChannel(SourceId(i)).value()) ? "+" : "-";
        return marks;
    };
    const auto expected
        = [](int available, int count) { return std::string(available, '+') + std::string(count - available, '-'); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // make() replaces the device before the strategy, so the old strategy has to go first.
        strategy.reset();
        emulator->withState([&](deviceemulator::DeviceState& state) { state.sampleRate = c.rate; });
        // Byte 31 is audioConfig, and a 1 sets only bit 0, dual ADAT. The rate and this byte are
        // both in place before the strategy is made.
        memory->writeSilently(31, Bytes { c.audioConfig });
        make();
        EXPECT_EQ(availability(200, 10), expected(c.adat, 10));
        EXPECT_EQ(availability(384, 20), expected(c.playback, 20));
        EXPECT_EQ(strategy->getAvailabilityForChannel(SourceId(768)), vov::Available(c.mixer));
    }
}

} // namespace

} // namespace zeqZenthStrategyTests
