/*
 * Runs the third-generation strategy against an emulated device and checks its outputs, mixer,
 * direct monitoring, phantom power, Lumbrel colours and metering, both in the device's memory and
 * in what listeners hear. Most tests use a product's built-in description: they assign the
 * metadata, fill the bytes the device holds, then build the strategy, in that order, because
 * offsets are looked up in the metadata and the strategy has to find the bytes in place. Changes
 * then come either from a strategy setter or from a write on the device's side followed by a
 * notification. Listener calls pass through the reporter's task sequencer, so a test drains it
 * before comparing what was heard.
 */
#include "vov/Device.h"
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"
#include "vov/strategy/KdpDeviceStrategyFactory.h"

#include "ProbeStrategy.h"
#include "ThirdGenFixture.h"
#include "testsupport/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace thirdGenOutputAndMixerTests
{

namespace
{

using namespace thirdgentest;
using vov::DestinationId;
using vov::SourceId;
namespace products = vov::KnownProductIds;
using Strings = std::vector<std::string>;

// Turns each callback into one line of text, so that a single vector comparison checks which
// changes were reported, their values and their order. A callback that is not overridden here
// leaves no trace, so these tests cannot notice it.
class OutputListener : public vov::DeviceListener
{
public:
    void onMainOutputMuteChanged(bool on) override { heard.push_back(fmt::format("main mute {}", on)); }
    void onOutputLevelChanged(DestinationId output, const utils::Level& level) override
    {
        // Printed without decimals, so that small errors in converting a gain to decibels do not
        // show in the text.
        heard.push_back(fmt::format("level {} {:.0f}", output.value(), level.toDecibels()));
    }
    void onSplitToMonoChanged(DestinationId output, bool on) override
    {
        heard.push_back(fmt::format("split {} {}", output.value(), on));
    }
    void onAlternateMonitorSwitchingEnabledChanged(bool on) override
    {
        heard.push_back(fmt::format("speaker switching {}", on));
    }
    void onActiveMonitorGroupChanged(vov::MonitorGroup group) override
    {
        // The enumerator's number is printed; the main group shows as 0.
        heard.push_back(fmt::format("monitor group {}", static_cast<int>(group)));
    }
    void onDirectMonitorEnabledChanged(bool on) override { heard.push_back(fmt::format("direct monitor {}", on)); }
    void onDirectMonitorModeChanged(vov::DirectMonitorMode mode) override
    {
        heard.push_back(fmt::format("direct monitor mode {}", static_cast<int>(mode)));
    }

    // In order of arrival. Tests clear it between phases, after draining, so that late calls do
    // not leak into the next comparison.
    Strings heard;
};

// The Vesk 3rd Gen's outputs: "Monitor 1" to "Monitor 10" on pins 128 to 137, "level" and
// "enable-hardware-control" on all ten, "mute" on the first four.
namespace vesk
{
// Element i of a per-output member belongs to pin 128 + i: monitor5 on pin 132 is element 4 of
// "outputVol", past the four elements of "outputMute".
constexpr int monitor1 = 128;
constexpr int monitor2 = 129;
constexpr int monitor3 = 130;
constexpr int monitor4 = 131;
constexpr int monitor5 = 132;
} // namespace vesk

// Adds a listener for output changes to the fixture, next to the base class's own recording
// listener.
class ThirdGenOutputs : public ThirdGenDevice
{
protected:
    ThirdGenOutputs() { reporter->addListener(outputs); }
    // The reporter belongs to the base class and outlives this member, so the listener has to be
    // removed here, before it is destroyed.
    ~ThirdGenOutputs() override { reporter->removeListener(outputs); }

    // A device this program has set up already, so that construction writes nothing.
    void makeSetUp(std::uint32_t productId)
    {
        // offsetOf below searches this metadata; makeBuiltIn assigns the same description again.
        metadata = vov::tamberly3rdGen::getMetadata(productId);
        // Has to come before makeBuiltIn, which constructs the strategy over the memory as it
        // stands then.
        deviceHolds(offsetOf("appMagic"), { 0xC9, 0xB5, 0x41, 0x7E });
        makeBuiltIn(productId);
    }

    // What the device reports as changed, as its notification would.
    void deviceChanges(const char* member, std::initializer_list<int> bytes)
    {
        memory->writeFromDevice(offsetOf(member), appspacetest::raw(bytes));
        // All 32 bits are set, so the call covers the member whatever its notify-client value is.
        strategy->userDcpReceived(0xFFFFFFFF);
        testdevice::drain(reporter->getTaskSequencer());
    }

    // Reads one element of "outputVol", a signed 16-bit whole number of decibels with the low byte
    // first. The bytes F6 FF give 0xFFF6, which the cast turns into -10.
    std::int16_t storedLevel(int index) const
    {
        const auto stored = bytes(offsetOf("outputVol") + 2 * static_cast<std::size_t>(index), 2);
        return static_cast<std::int16_t>(stored[0] | stored[1] << 8);
    }

    OutputListener outputs;
};

// The device itself clears the switch here, so the strategy has to react to a notification, not to
// a setter. The main mute goes on, the main pair's own mutes are cleared, and the end of speaker
// switching is reported last.
TEST_F(ThirdGenOutputs, TurningSpeakerSwitchingOffOnTheDeviceMutesTheMainPairAndSilencesTheSavedOutputs)
{
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Vesk);
    deviceHolds(offsetOf("altAndTalkEnable"), { 1 });
    // Only element 1 is set, so only output 129 falls to -127 below; the other three keep their
    // -10.
    deviceHolds(offsetOf("altMonSavedOutputCtrl"), { 0, 1, 0, 0 });
    deviceHolds(offsetOf("outputMute"), { 1, 1, 1, 1 });
    // Four levels of -10 dB, two bytes each.
    deviceHolds(offsetOf("outputVol"), { 0xF6, 0xFF, 0xF6, 0xFF, 0xF6, 0xFF, 0xF6, 0xFF });
    makeSetUp(products::Tamberly_Gen3_Vesk);

    deviceChanges("altAndTalkEnable", { 0 });

    EXPECT_EQ(bytes(offsetOf("muteSwitch"), 1), appspacetest::raw({ 1 }));
    EXPECT_EQ(bytes(offsetOf("outputMute"), 4), appspacetest::raw({ 0, 0, 1, 1 }));
    EXPECT_EQ(storedLevel(0), -10);
    EXPECT_EQ(storedLevel(1), -127);
    EXPECT_EQ(storedLevel(2), -10);
    EXPECT_EQ(storedLevel(3), -10);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was heard.
    ASSERT_FALSE(outputs.heard.empty());
    EXPECT_EQ(outputs.heard.back(), "speaker switching false");
    EXPECT_EQ(outputs.heard, (Strings { "main mute true", "level 129 -127", "speaker switching false" }));
}

TEST_F(ThirdGenOutputs, SwitchingSpeakerSwitchingOffReturnsToTheMainPairFirst)
{
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Vesk);
    deviceHolds(offsetOf("altAndTalkEnable"), { 1 });
    // Bit 0 is the alternate switch, so the device starts on the alternate speakers, as the check
    // after construction confirms.
    deviceHolds(offsetOf("altAndTalkSwitches"), { 1 });
    makeSetUp(products::Tamberly_Gen3_Vesk);
    EXPECT_EQ(strategy->getActiveMonitorGroup(), vov::MonitorGroup::alternate);

    ASSERT_TRUE(strategy->enableAlternateMonitorSwitching(false));
    testdevice::drain(reporter->getTaskSequencer());

    // The order matters: a listener hears of the return to the main group before it hears that
    // switching is off, so it is not left showing the alternate group with switching disabled.
    EXPECT_EQ(outputs.heard, (Strings { "monitor group 0", "speaker switching false" }));
    EXPECT_EQ(strategy->getActiveMonitorGroup(), vov::MonitorGroup::main);
    EXPECT_FALSE(strategy->isAlternateMonitorSwitchingEnabled().value());
}

TEST_F(ThirdGenOutputs, LevelsAreStoredAsRoundedWholeDecibelsAndUnmuteTheirPair)
{
    const auto dB = [](float decibels) { return utils::Level::fromDecibels(decibels, -1000.0f); };
    struct Case
    {
        int output;
        utils::Level level;
        // The element of "outputVol" that belongs to the output.
        int index;
        std::int16_t stored;
        // All four mutes after the call; each case starts with all of them set.
        std::vector<std::uint8_t> mutes;
    };
    // A gain of 2 is about +6 dB and is stored as 0, the upper limit; a gain of 0 is stored as
    // -127, the lower one. Halves round away from zero: -12.5 becomes -13, while -12.4 becomes
    // -12. Setting either output of a pair clears both of its mutes, so monitor3 and monitor4 both
    // give 1, 1, 0, 0. Monitor5 has no mute, so its cases leave all four set.
    const Case cases[] = {
        { vesk::monitor5, utils::Level(2.0f), 4, 0, { 1, 1, 1, 1 } },
        { vesk::monitor5, utils::Level(0.0f), 4, -127, { 1, 1, 1, 1 } },
        { vesk::monitor5, dB(-12.5f), 4, -13, { 1, 1, 1, 1 } },
        { vesk::monitor5, dB(-12.4f), 4, -12, { 1, 1, 1, 1 } },
        { vesk::monitor3, dB(-3.0f), 2, -3, { 1, 1, 0, 0 } },
        { vesk::monitor4, dB(-3.0f), 3, -3, { 1, 1, 0, 0 } },
        { vesk::monitor1, dB(-4.0f), 0, -4, { 0, 0, 1, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} at gain {}", c.output, c.level.toGain()));
        // The bytes set for one case would otherwise still be there for the next.
        initialBytes.clear();
        metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Vesk);
        deviceHolds(offsetOf("outputMute"), { 1, 1, 1, 1 });
        makeSetUp(products::Tamberly_Gen3_Vesk);

        ASSERT_TRUE(strategy->setOutputLevelForChannel(DestinationId(c.output), c.level));
        EXPECT_EQ(storedLevel(c.index), c.stored);
        EXPECT_EQ(bytes(offsetOf("outputMute"), 4), c.mutes);
        const auto level = strategy->getOutputLevelForChannel(DestinationId(c.output));
        ASSERT_TRUE(level);
        EXPECT_NEAR(level->toDecibels(), float(c.stored), 1e-3f);
    }
}

// Each error names the missing control, and its type lets a caller tell a control the channel
// lacks from other failures.
TEST_F(ThirdGenOutputs, OutputOperationsNameTheControlTheOutputLacks)
{
    makeSetUp(products::Tamberly_Gen3_Quarn);
    const auto level = strategy->getOutputLevelForChannel(DestinationId(128));
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().what(), std::string("level control not supported on given channel"));
    EXPECT_EQ(strategy->setSplitToMonoForChannel(DestinationId(1536), true).error().what(),
        std::string("split-to-mono control not supported on given channel"));
    EXPECT_NE(level.error().as<vov::ControlNotSupportedOnChannel>(), nullptr);

    // A pair's switch is the same field for both of its outputs.
    ASSERT_TRUE(strategy->setSplitToMonoForChannel(DestinationId(129), true));
    EXPECT_TRUE(strategy->getSplitToMonoForChannel(DestinationId(128)).value());
}

// A level that cannot be read is an error: taken as 0 dB, a speaker output would show full level
// and could be written back at full level.
TEST_F(ThirdGenOutputs, AnUnreadableLevelIsAnErrorNotFullLevel)
{
    // The fixture's small description is used on purpose: it gives Monitor 1 a level in
    // "missingVol", a member its APP_SPACE does not have, so the read has to fail with that name
    // in the message.
    make(products::Tamberly_Gen3_Quarn);
    const auto level = strategy->getOutputLevelForChannel(DestinationId(pins::monitor1));
    ASSERT_FALSE(level);
    EXPECT_NE(std::string(level.error().what()).find("missingVol"), std::string::npos);
}

TEST_F(ThirdGenOutputs, DeviceChangesOfOutputMembersReachTheListeners)
{
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Vesk);
    deviceHolds(offsetOf("outputMute"), { 1, 1, 1, 1 });
    makeSetUp(products::Tamberly_Gen3_Vesk);

    // The pair's switch, whichever output it is set through, concerns both outputs.
    ASSERT_TRUE(strategy->setSplitToMonoForChannel(DestinationId(vesk::monitor2), true));
    // Four levels, of which only the last differs from what the memory held: 80 FF is -128. Output
    // 131 alone is therefore reported.
    deviceChanges("outputVol", { 0, 0, 0, 0, 0, 0, 0x80, 0xFF });
    EXPECT_EQ(outputs.heard, (Strings { "split 128 true", "split 129 true", "level 131 -128" }));

    // The monitor knob moves the outputs under hardware control, and unmutes their pair.
    outputs.heard.clear();
    // Puts the first two outputs under hardware control; the third stays outside it, and so keeps
    // its level of 0 below.
    memory->writeSilently(offsetOf("outputCtrl"), appspacetest::raw({ 1, 1 }));
    // EC FF is -20, the level both controlled outputs take over.
    deviceChanges("monitorGain", { 0xEC, 0xFF });
    EXPECT_EQ(storedLevel(0), -20);
    EXPECT_EQ(storedLevel(1), -20);
    EXPECT_EQ(storedLevel(2), 0);
    EXPECT_EQ(bytes(offsetOf("outputMute"), 4), appspacetest::raw({ 0, 0, 1, 1 }));
}

TEST_F(ThirdGenOutputs, NoExceptionLeavesTheChangeHandling)
{
    testsupport::LogCapture log;
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Vesk);
    // With output 0 under hardware control, a knob movement makes the strategy write a level, and
    // that write is what the fault below hits.
    deviceHolds(offsetOf("outputCtrl"), { 1 });
    makeSetUp(products::Tamberly_Gen3_Vesk);
    emulator->injectFault(deviceemulator::Fault::exception("transport gone")
                              .on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));

    EXPECT_NO_THROW(deviceChanges("monitorGain", { 0xEC, 0xFF }));
    const auto messages = log.messages("vov");
    // The failure is logged once, with the name of the member being handled, and goes no further.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("\"monitorGain\""), std::string::npos);

    // A per-output member reported without the element it changed names no output.
    const kdp::AppSpace reader(*device, metadata);
    const auto& member
        = reader.getMemberRef(kdp::appspace::Path(kdp::appspace::Path::Identifier("outputVol"))).value().get();
    const auto type = reader.getMemberType("outputVol").value();
    // The empty index list stands for a change that does not say which element it concerns.
    const kdp::AppSpace::Listener::ValueChange change(
        type, kdp::appspace::Slice {}, kdp::appspace::Slice {}, std::vector<int> {});
    EXPECT_NO_THROW(strategy->onAppSpaceMemberChanged(member, change, {}));
    testdevice::drain(reporter->getTaskSequencer());
    // Nothing was cleared since the start, so this covers both the failed knob change and the
    // change without an element.
    EXPECT_TRUE(outputs.heard.empty());
}

using ThirdGenMixer = ThirdGenOutputs;

TEST_F(ThirdGenMixer, MixesComeFromTheDescription)
{
    makeSetUp(products::Tamberly_Gen3_Quarn);
    const auto mixes = strategy->getMixes().value();
    ASSERT_EQ(mixes.size(), 3u);
    EXPECT_EQ(mixes[0].name, "Mix A");
    EXPECT_EQ(mixes[0].leftMixerSource, SourceId(768));
    // Each mix takes two consecutive mixer sources from 768 on, so the right side of the third is
    // 768 + 2 * 2 + 1 = 773.
    EXPECT_EQ(mixes[2].rightMixerSource, SourceId(773));

    // The bytes set so far sit at the Quarn's offsets and must not be served as the Pimo's memory.
    initialBytes.clear();
    makeBuiltIn(products::Tamberly_Gen3_Pimo);
    // A model without mixes gives an empty list, not an error.
    EXPECT_TRUE(strategy->getMixes().value().empty());
}

// Clears one route into the mixer together with one to an output; only the first may touch the
// mixer's state.
TEST_F(ThirdGenMixer, ClearingARouteIntoTheMixerSilencesItsSourceInEveryMix)
{
    const vov::Routing analogue1ToMixer { vov::ValidSourceId(pins::analogue1), vov::ValidDestinationId(768) };
    const vov::Routing usb1ToMonitor { vov::ValidSourceId(pins::usb1), vov::ValidDestinationId(128) };
    makeSetUp(products::Tamberly_Gen3_Narvo);
    const auto routed = strategy->setRoutings({ analogue1ToMixer, usb1ToMonitor });
    ASSERT_TRUE(routed) << routed.error().what();
    // Taken after routing, so that the comparison shows only what clearing changes.
    const auto rowsBefore = bytes(offsetOf("mixerState"), regionSize("mixerState"));

    ASSERT_TRUE(strategy->clearRoutings({ analogue1ToMixer, usb1ToMonitor }));

    // Five rows of three bytes a column: level -128 dB, centre, no mute bits, in column 0 only.
    const auto rows = bytes(offsetOf("mixerState"), regionSize("mixerState"));
    const auto rowSize = rows.size() / 5;
    for (std::size_t row = 0; row < 5; ++row)
    {
        SCOPED_TRACE(row);
        // Mixer input 768 is column 0, so only the first byte of each row may change, to 0x80,
        // which is -128 as a signed byte. Comparing every other byte with the earlier copy catches
        // a write that spills into the pan, the mutes or a neighbouring column.
        for (std::size_t at = row * rowSize; at < (row + 1) * rowSize; ++at)
            EXPECT_EQ(rows[at], at == row * rowSize ? 0x80 : rowsBefore[at]) << at;
    }
    const auto routings = strategy->getRoutings().value();
    EXPECT_EQ(std::count(routings.begin(), routings.end(), analogue1ToMixer), 0);
    EXPECT_EQ(std::count(routings.begin(), routings.end(), usb1ToMonitor), 0);
}

TEST_F(ThirdGenMixer, AnActiveStereoPairIsPannedHardLeftAndRight)
{
    make(products::Tamberly_Gen3_Quarn);
    // Both halves of the pair go to neighbouring mixer inputs, which makes them columns 0 and 1 of
    // the row passed below.
    ASSERT_TRUE(
        strategy->setRoutings({ vov::Routing { vov::ValidSourceId(pins::analogue1), vov::ValidDestinationId(768) },
            vov::Routing { vov::ValidSourceId(pins::analogue2), vov::ValidDestinationId(769) } }));
    const t4gmixer::ChannelParams unity {};
    const t4gmixer::ChannelParams silent { -128.0f, 0.0f, t4gmixer::Mute::off, t4gmixer::Solo::off,
        t4gmixer::Mute::off };
    const std::vector<t4gmixer::ChannelParams> row { unity, unity, silent, silent };

    const auto linked = strategy->calculateMixCoefficients(row);
    // One result per channel of the row. The far side has to be exactly zero; the near side is
    // only bounded, so the test does not fix the exact gain at full pan.
    ASSERT_EQ(linked.size(), 4u);
    EXPECT_GT(linked[0].left, 0.9f);
    EXPECT_EQ(linked[0].right, 0.0f);
    EXPECT_EQ(linked[1].left, 0.0f);
    EXPECT_GT(linked[1].right, 0.9f);

    // Split to mono, the pair is two centred channels.
    ASSERT_TRUE(strategy->setMixerSplitToMono(SourceId(pins::analogue1), true));
    // The same row gives a different result now, because the calculation takes the pair's switch
    // into account as well as its arguments.
    const auto split = strategy->calculateMixCoefficients(row);
    EXPECT_EQ(split[0].left, split[0].right);
    EXPECT_GT(split[0].left, 0.0f);
    EXPECT_EQ(split[1].left, split[1].right);
}

// One byte holds both the switch and the mode: 0 is off, 1 is on in mono, 2 is on in stereo.
// Enabling writes 1, so the mode reads as mono even though stereo was set just before.
TEST_F(ThirdGenMixer, DirectMonitoringAndItsModeBelongToTheTwoSmallestModels)
{
    makeBuiltIn(products::Tamberly_Gen3_Duon);
    ASSERT_TRUE(strategy->setDirectMonitorMode(vov::DirectMonitorMode::stereo));
    EXPECT_EQ(bytes(offsetOf("enableDirectMonitor"), 1), appspacetest::raw({ 2 }));
    EXPECT_EQ(strategy->getDirectMonitorMode(), vov::DirectMonitorMode::stereo);
    ASSERT_TRUE(strategy->setDirectMonitorEnabled(true));
    EXPECT_EQ(bytes(offsetOf("enableDirectMonitor"), 1), appspacetest::raw({ 1 }));
    EXPECT_EQ(strategy->getDirectMonitorMode(), vov::DirectMonitorMode::mono);
    // Calls queued by the setters above have to arrive before the record is cleared, or they would
    // mix with those of the device's change.
    testdevice::drain(reporter->getTaskSequencer());
    outputs.heard.clear();
    deviceChanges("enableDirectMonitor", { 0 });
    // One changed byte leads to two calls, the switch first and then the mode.
    EXPECT_EQ(outputs.heard, (Strings { "direct monitor false", "direct monitor mode 1" }));

    makeBuiltIn(products::Tamberly_Gen3_Pimo);
    EXPECT_EQ(strategy->getDirectMonitorMode().error().what(),
        std::string("Direct monitor mode not supported on this device"));
    EXPECT_TRUE(strategy->getDirectMonitorEnabled());
}

TEST_F(ThirdGenMixer, PhantomPowerIsSwitchedPerBankOnTheNarvoAndVeskAndForAllElsewhere)
{
    struct Case
    {
        std::uint32_t productId;
        int input;
        // The whole byte after switching on one input from zero: 1 for the first bank, 2 for the
        // second.
        int stored;
    };
    // The second bank starts at input 130 on the Narvo and at 132 on the Vesk, so the inputs on
    // either side of each boundary are tried. The Quarn has one switch for all, so its second
    // input gives 1.
    const Case cases[] = {
        { products::Tamberly_Gen3_Narvo, 130, 2 },
        { products::Tamberly_Gen3_Narvo, 129, 1 },
        { products::Tamberly_Gen3_Vesk, 131, 1 },
        { products::Tamberly_Gen3_Vesk, 132, 2 },
        { products::Tamberly_Gen3_Quarn, 129, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:x} input {}", c.productId, c.input));
        initialBytes.clear();
        makeSetUp(c.productId);
        ASSERT_TRUE(strategy->setPhantomPowerForChannel(SourceId(c.input), true));
        EXPECT_EQ(bytes(offsetOf("enablePhantomPower"), 1), appspacetest::raw({ c.stored }));
        EXPECT_EQ(strategy->getPhantomPowerForChannel(SourceId(c.input)), true);
    }
}

TEST_F(ThirdGenMixer, ThePimoHasPhantomPowerOnItsFirstInputOnly)
{
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Pimo);
    // Phantom power is on, so the second input's error below shows that it lacks the control, not
    // that the power is off.
    deviceHolds(offsetOf("enablePhantomPower"), { 1 });
    makeBuiltIn(products::Tamberly_Gen3_Pimo);

    EXPECT_EQ(strategy->getPhantomPowerForChannel(SourceId(pins::analogue1)), true);
    const auto second = strategy->getPhantomPowerForChannel(SourceId(pins::analogue2));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().what(), std::string("phantom power control not supported on given channel"));
    EXPECT_NE(second.error().as<vov::ControlNotSupportedOnChannel>(), nullptr);
}

TEST_F(ThirdGenMixer, GainLumbrelColoursAreThreeBitsOfTheStatesMember)
{
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Quarn);
    deviceHolds(offsetOf("goodSignalLumbrelColour"), { 7 });
    makeSetUp(products::Tamberly_Gen3_Quarn);

    // The first component weighs 1 and the other two 2 and 4, so false, true, true is stored as 6,
    // and the 7 set above reads back as all three true. State 2 is kept in "preClipLumbrelColour"
    // and state 1 in "goodSignalLumbrelColour"; state 3 has no member, so both reading and setting
    // it fail.
    ASSERT_TRUE(strategy->setGainLumbrelColour(vov::GainLumbrelState(2), vov::GainLumbrelColour { false, true, true }));
    EXPECT_EQ(bytes(offsetOf("preClipLumbrelColour"), 1), appspacetest::raw({ 6 }));
    EXPECT_EQ(strategy->getGainLumbrelColour(vov::GainLumbrelState(1)), (vov::GainLumbrelColour { true, true, true }));
    EXPECT_FALSE(strategy->getGainLumbrelColour(vov::GainLumbrelState(3)));
    EXPECT_FALSE(strategy->setGainLumbrelColour(vov::GainLumbrelState(3), vov::GainLumbrelColour { true, true, true }));
}

// Lets a KdpDevice build the strategy itself, with a time-out that runs on the given sequencer
// instead of the fixture's manual one.
class ThirdGenFactory : public vov::KdpDeviceStrategyFactory
{
public:
    std::unique_ptr<vov::KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer& sequencer) override
    {
        return std::make_unique<vov::Tamberly3rdGenKdpDeviceStrategy>(
            device, owner, utils::TaskSequencer::createTimeoutDelegate(sequencer));
    }
};

// Records only that levels arrived, not their values, in a journal the test can wait on.
class MeterListener : public vov::DeviceListener
{
public:
    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>&) override { readings.add("levels"); }

    probe::Journal readings;
};

TEST_F(ThirdGenMixer, OnlyADeviceWithPeakMetersGetsAMeterTask)
{
    // The order matters: the second round empties the emulator's meters and nothing puts them
    // back.
    for (const bool withPeaks : { true, false })
    {
        SCOPED_TRACE(withPeaks);
        if (! withPeaks)
            emulator->withState([](auto& state) { state.peaks.meters.clear(); });
        metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Duon);
        serve(metadata, products::Tamberly_Gen3_Duon);
        // A further device over the same emulator, owned by the facade, whose factory makes the
        // strategy; the fixture's own strategy stays unset.
        auto platform = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
        platform->initialise();
        auto facade = std::make_shared<vov::KdpDevice>(platform, std::make_unique<ThirdGenFactory>());
        // Declared outside the block below, so that it outlives the handle it is added to.
        MeterListener meters;
        {
            vov::Device handle(facade);
            handle.addListener(meters);
            // Starting succeeds with or without peak meters; the difference shows only in the
            // readings and in getMeterLevels.
            ASSERT_TRUE(handle.startMetering().get());
            if (withPeaks)
            {
                // Readings come from a task of the device, so the test waits for the first one
                // before it stops metering.
                EXPECT_TRUE(meters.readings.waitFor("levels"));
            }
            ASSERT_TRUE(handle.stopMetering().get());
            // A task started by startMetering reads at once: two rounds of the queue would show it.
            testdevice::drain(facade->getTaskSequencer());
            testdevice::drain(facade->getTaskSequencer());
            if (! withPeaks)
            {
                EXPECT_TRUE(meters.readings.get().empty());
                EXPECT_EQ(
                    handle.getMeterLevels().get().error().what(), std::string("Device does not support metering"));
            }
        }
        // The handle is gone by now, so this gives up the test's own hold on the device before the
        // listener is destroyed and the next round starts.
        facade.reset();
    }
}

} // namespace

} // namespace thirdGenOutputAndMixerTests
