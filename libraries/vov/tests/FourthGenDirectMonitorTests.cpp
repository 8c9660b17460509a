/*
 * Checks the direct monitor switch, its mono and stereo modes and the mix that belongs to it,
 * using the strategy on an emulated device. Two neighbouring bytes carry the setting: the switch
 * (0 off, 1 mono, 2 stereo) and the mode remembered for the next switch-on. Changes to the mix end
 * up in a stored row, in two sets of fixed-point coefficients and, while monitoring is on, in the
 * device's mixer; the tests read all three back. The last tests call the coefficient writer and
 * the routing helpers directly.
 */
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "kdp/AppSpace.h"
#include "pal/DcpProtocol.h"

#include "FourthGenMixerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fourthGenDirectMonitorTests
{

namespace
{

using namespace fourthgenmixer;
using vov::DirectMonitor;
using vov::DirectMonitorMode;
using vov::SourceId;

// Success and failure both become text, so a table row can name the expected error in full. Tests
// that care about the value format it themselves.
template <typename T>
std::string outcome(const vov::Result<T>& result)
{
    return result ? std::string("succeeded") : std::string(result.error().what());
}

// The pans that the direct monitor mix reports for the mono sources, pair by pair: Analogue 3
// and 4, then the mixer's own outputs.
Strings monoPans(bool stereo)
{
    Strings lines;
    // Starts at the left and flips after each source, so 130 gets -1, 131 gets 1, 768 gets -1 and
    // so on. The sources must therefore stay listed in pairs, left one first. In mono the pan
    // printed is 0 for all of them.
    int side = -1;
    for (const int source : { 130, 131, 768, 769, 770, 771 })
    {
        lines.push_back(fmt::format("pan 770 {} {}", source, stereo ? side : 0));
        side = -side;
    }
    return lines;
}

// The left list is taken by value, so it can be extended and returned without touching the
// caller's.
Strings operator+(Strings a, const Strings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FourthGenDirectMonitor : public FourthGenMixerDevice
{
};

TEST_F(FourthGenDirectMonitor, DeviceChangesOfTheSwitchAndTheModeReachTheListenersInOrder)
{
    struct Case
    {
        const char* name;
        bool withMode;
        // The old value of whichever byte the row changes; the other byte gets a fixed value.
        int before;
        std::size_t changed;
        int after;
        Strings expected;
    };
    // Order matters: pans come first, then the mode, the switch and the combined setting. Going
    // from mono to stereo leaves out the enabled line because monitoring was already on, and
    // switching off reports neither pans nor mode. A number that is no setting silences the report
    // whether it is the new value (5) or the old one (3).
    const Case cases[] = {
        { "off to stereo", true, 0, offsets::directMonitor, 2,
            monoPans(true) + Strings { "mode 2", "enabled true", "direct 2" } },
        { "off to stereo on a device without modes", false, 0, offsets::directMonitor, 2,
            monoPans(true) + Strings { "enabled true", "direct 2" } },
        { "off to mono", true, 0, offsets::directMonitor, 1,
            monoPans(false) + Strings { "mode 1", "enabled true", "direct 1" } },
        { "mono to stereo", true, 1, offsets::directMonitor, 2, monoPans(true) + Strings { "mode 2", "direct 2" } },
        { "stereo to off", true, 2, offsets::directMonitor, 0, { "enabled false", "direct 0" } },
        { "a value that is no setting", true, 0, offsets::directMonitor, 5, {} },
        { "from a value that is no setting", true, 3, offsets::directMonitor, 1, {} },
        { "the remembered mode", true, 1, offsets::previousDirectMonitor, 2, monoPans(true) + Strings { "mode 2" } },
        { "a remembered mode that is none", true, 1, offsets::previousDirectMonitor, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        // The byte that is not under test gets a neutral value: 0 for the switch, 1 for the
        // remembered mode. In the row for the remembered mode the switch thus stays off while the
        // mode goes from 1 to 2.
        deviceHolds(offsets::directMonitor, { c.changed == offsets::directMonitor ? c.before : 0 });
        deviceHolds(offsets::previousDirectMonitor, { c.changed == offsets::previousDirectMonitor ? c.before : 1 });
        make(vov::KnownProductIds::Tamberly_Gen4_Quarn, c.withMode);

        deviceChanges(c.changed, { c.after });
        EXPECT_EQ(heard(), c.expected);
    }
}

TEST_F(FourthGenDirectMonitor, TheSwitchRemembersOnlyModesAndReportsWhatTheDeviceRefuses)
{
    struct Case
    {
        const char* name;
        int directMonitor;
        int remembered;
        std::function<vov::Result<void>(vov::Tamberly4thGenKdpDeviceStrategy&)> operation;
        std::string outcome;
        int directMonitorAfter;
        int rememberedAfter;
    };
    using Strategy = vov::Tamberly4thGenKdpDeviceStrategy;
    // Switching on takes the remembered mode; a remembered 7 is no mode, so mono is used and the 7
    // is left in place. Switching off keeps the remembered mode. Choosing stereo writes 2 to both
    // bytes, while a mode chosen with monitoring off changes just the remembered one.
    const Case cases[] = {
        { "on in the remembered mode", 0, 2, [](Strategy& s) { return s.setDirectMonitorEnabled(true); }, "succeeded",
            2, 2 },
        { "on with a remembered number that is no mode", 0, 7,
            [](Strategy& s) { return s.setDirectMonitorEnabled(true); }, "succeeded", 1, 7 },
        { "off", 2, 2, [](Strategy& s) { return s.setDirectMonitorEnabled(false); }, "succeeded", 0, 2 },
        { "stereo is remembered", 0, 1, [](Strategy& s) { return s.setDirectMonitor(DirectMonitor::stereo); },
            "succeeded", 2, 2 },
        { "a mode while off is only remembered", 0, 1,
            [](Strategy& s) { return s.setDirectMonitorMode(DirectMonitorMode::stereo); }, "succeeded", 0, 2 },
        { "a mode while on applies at once", 1, 1,
            [](Strategy& s) { return s.setDirectMonitorMode(DirectMonitorMode::stereo); }, "succeeded", 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        // The two bytes are neighbours, so a single seed fills the switch and then the remembered
        // mode; the check below reads them back the same way.
        deviceHolds(offsets::directMonitor, { c.directMonitor, c.remembered });
        make();
        EXPECT_EQ(outcome(c.operation(*strategy)), c.outcome);
        EXPECT_EQ(bytes(offsets::directMonitor, 2), appspacetest::raw({ c.directMonitorAfter, c.rememberedAfter }));
    }

    // Each write that the device refuses is the operation's failure.
    const std::function<vov::Result<void>()> writes[] = {
        [&] { return strategy->setDirectMonitor(DirectMonitor::mono); },
        [&] { return strategy->setDirectMonitorEnabled(true); },
        [&] { return strategy->setDirectMonitorMode(DirectMonitorMode::mono); },
    };
    for (const auto& write : writes)
    {
        // Planted again for each operation. The strategy is still the one from the last row, with
        // monitoring on in stereo.
        emulator->injectFault(
            deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
        EXPECT_NE(outcome(write()), "succeeded");
    }
}

TEST_F(FourthGenDirectMonitor, ReadingTheSwitchAndTheMode)
{
    struct Case
    {
        int directMonitor;
        int remembered;
        std::string value;
        std::string mode;
        bool enabled;
    };
    // While monitoring is on, the switch decides the mode: 1 with 2 remembered gives mode 1. While
    // it is off, the remembered byte decides, and 0 there is an error. A switch value of 3 fails
    // its own read, yet the mode still comes from the remembered byte and monitoring counts as
    // off.
    const Case cases[] = {
        { 0, 2, "0", "2", false },
        { 1, 2, "1", "1", true },
        { 0, 0, "0", "Invalid value in app space field: previouslySelectedDirectMonitorMode", false },
        { 3, 1, "Invalid value in app space field: directMonitoring", "1", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} {}", c.directMonitor, c.remembered));
        initialBytes.clear();
        deviceHolds(offsets::directMonitor, { c.directMonitor, c.remembered });
        make();
        const auto value = strategy->getDirectMonitor();
        // The value may be read on success alone; otherwise the error text takes its place in the
        // comparison.
        EXPECT_EQ(value ? std::to_string(static_cast<int>(*value)) : outcome(value), c.value);
        const auto mode = strategy->getDirectMonitorMode();
        EXPECT_EQ(mode ? std::to_string(static_cast<int>(*mode)) : outcome(mode), c.mode);
        EXPECT_EQ(strategy->getDirectMonitorEnabled(), c.enabled);
    }

    make(vov::KnownProductIds::Tamberly_Gen4_Quarn, false);
    EXPECT_EQ(outcome(strategy->setDirectMonitorMode(DirectMonitorMode::mono)),
        "previouslySelectedDirectMonitorMode feature not supported on device");
    // Without the remembered member, setting the mode is refused, but the switch still works and
    // takes the 2.
    EXPECT_EQ(outcome(strategy->setDirectMonitor(DirectMonitor::stereo)), "succeeded");
    EXPECT_EQ(bytes(offsets::directMonitor, 1)[0], 2);
}

TEST_F(FourthGenDirectMonitor, ALinkedInputsLevelRewritesBothHalvesAndBothCoefficientSets)
{
    for (const int directMonitor : { 2, 0 })
    {
        SCOPED_TRACE(directMonitor);
        initialBytes.clear();
        deviceHolds(offsets::directMonitor, { directMonitor, 2 });
        make();

        // The level is linear: 0.5011872 is 10^(-6/20), or -6 dB. It is set on the second input of
        // the linked pair, so the first input's byte shows whether the pair is kept together.
        ASSERT_EQ(outcome(strategy->setMixerLevel(directMix, SourceId(pins::analogue2), utils::Level(0.5011872f))),
            "succeeded");

        // Both inputs of the pair at -6 dB in the direct monitor mix's row; Mix A's row untouched.
        const auto row = bytes(offsets::directMixRow, 12);
        // An input takes three bytes in the row, with the level first, so levels sit at 0, 3 and
        // 6. They are signed: -6 is held as 250 and needs the cast.
        EXPECT_EQ(static_cast<std::int8_t>(row[0]), -6);
        EXPECT_EQ(static_cast<std::int8_t>(row[3]), -6);
        EXPECT_EQ(static_cast<std::int8_t>(row[6]), 0);
        EXPECT_EQ(bytes(offsets::mixerState, 12), std::vector<std::uint8_t>(12, 0));
        // [side][input] in 8192ths: the pair hard left and right at -6 dB; the mono pair centred
        // for mono and spread for stereo.
        EXPECT_EQ(
            coefficients(offsets::monoCoefficients), (std::vector<int> { 4105, 0, 5792, 5792, 0, 4105, 5792, 5792 }));
        // Values are cut, not rounded: 0.5011872 * 8192 is 4105.7 and gives 4105, and a centred
        // 0.7071068 gives 5792. The first four entries are the left side, the last four the right.
        // Both sets are expected in both passes, so they are kept current even while monitoring is
        // off.
        EXPECT_EQ(coefficients(offsets::stereoCoefficients), (std::vector<int> { 4105, 0, 8192, 0, 0, 4105, 0, 8192 }));
        // The device's mixer plays the mix only while direct monitoring is on.
        const std::vector<int> played = directMonitor ? std::vector<int> { 2, 3 } : std::vector<int> {};
        EXPECT_EQ(mixerOutputsWritten(), played);
        EXPECT_EQ(memory->getReceivedNotifications().back(), saveLater);
    }
}

TEST_F(FourthGenDirectMonitor, MutingALinkedInputMutesBothHalvesAndSilenceIsTheFloor)
{
    deviceHolds(offsets::directMonitor, { 0, 1 });
    make();
    ASSERT_EQ(outcome(strategy->setMixerMute(directMix, SourceId(pins::analogue1), true)), "succeeded");
    // A linear level of zero has no finite value in decibels, so it is stored as -128, the lowest
    // a signed byte can hold.
    ASSERT_EQ(outcome(strategy->setMixerLevel(directMix, SourceId(pins::analogue3), utils::Level(0.0f))), "succeeded");
    const auto row = bytes(offsets::directMixRow, 12);
    // Mute and effective mute (bits 0 and 2) on both inputs of the pair; Analogue 3 at -128 dB.
    EXPECT_EQ(row[2], 5);
    EXPECT_EQ(row[5], 5);
    EXPECT_EQ(static_cast<std::int8_t>(row[6]), -128);
    // The muted pair and the silent Analogue 3 contribute nothing to either side. Analogue 4 was
    // left alone and stays centred at 5792 on both.
    EXPECT_EQ(coefficients(offsets::monoCoefficients), (std::vector<int> { 0, 0, 0, 5792, 0, 0, 0, 5792 }));

    // A pair split to mono in the mixer is no pair there.
    EXPECT_EQ(strategy->getActiveInputLinks().value().size(), 1u);
    // The split is seeded afresh and needs a new make, after which the one link counted above must
    // be gone.
    initialBytes.clear();
    deviceHolds(offsets::mixerSplit, { 1 });
    make();
    EXPECT_TRUE(strategy->getActiveInputLinks().value().empty());
}

TEST_F(FourthGenDirectMonitor, AMixerThatRefusesTheCoefficientsFailsTheWriteAndKeepsTheStoredRow)
{
    // Monitoring has to be on here, because the mixer is not written for this mix while it is off
    // and the planted refusal would not be met.
    deviceHolds(offsets::directMonitor, { 2, 2 });
    make();
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::mixer, Pal::dcp::mixerCommand::write));
    EXPECT_NE(
        outcome(strategy->setMixerLevel(directMix, SourceId(pins::analogue3), utils::Level(0.5011872f))), "succeeded");
    // The row is still all zeros, so the refusal has to take effect before the new level is
    // stored. Storing first would leave a row that the mixer does not play.
    EXPECT_EQ(bytes(offsets::directMixRow, 12), std::vector<std::uint8_t>(12, 0));
}

TEST_F(FourthGenDirectMonitor, PansFollowTheModeWhereThereIsOne)
{
    deviceHolds(offsets::directMonitor, { 2, 2 });
    make();
    EXPECT_EQ(outcome(strategy->setMixerPan(directMix, SourceId(pins::analogue3), *vov::PanPosition::construct(0.5f))),
        "Pan cannot be explicitly set for mixes that have stereo and mono modes");
    // The refusal has to come before any write, so the journal of app space writes is still empty.
    EXPECT_TRUE(emulator->getJournal(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).empty());
    // The first value() unwraps the result, the second reads the number from the pan.
    const auto panOf = [&](int pin) { return strategy->getMixerPan(directMix, SourceId(pin)).value().value(); };
    EXPECT_EQ(panOf(pins::analogue3), -1.0f);
    EXPECT_EQ(panOf(pins::analogue4), 1.0f);
    // A linked input is in no mono pair.
    EXPECT_EQ(panOf(pins::analogue1), 0.0f);

    // Without modes the pan is the user's, stored with the mix.
    initialBytes.clear();
    make(vov::KnownProductIds::Tamberly_Gen4_Quarn, false);
    ASSERT_EQ(outcome(strategy->setMixerPan(directMix, SourceId(pins::analogue3), *vov::PanPosition::construct(0.5f))),
        "succeeded");
    const auto pan = strategy->getMixerPan(directMix, SourceId(pins::analogue3));
    ASSERT_TRUE(pan);
    // The pan is read back from the stored mix, so the tolerance leaves room for rounding.
    EXPECT_NEAR(pan->value(), 0.5f, 0.01f);
}

TEST_F(FourthGenDirectMonitor, ABulkWriteStopsAtTheFirstInputThatFails)
{
    deviceHolds(offsets::directMonitor, { 0, 1 });
    make();
    const vov::MixerChannelParameters quiet { false, false, false, utils::Level(0.5011872f), {} };
    // Analogue 3 is the only entry, so the map's order cannot hide the failure of the other.
    EXPECT_EQ(outcome(strategy->setMixerParameters(directMix, { { SourceId(pins::analogue3), quiet } })), "succeeded");
    // Analogue 3 is the third input of the row, hence the offset of 6 for its level.
    EXPECT_EQ(static_cast<std::int8_t>(bytes(offsets::directMixRow + 6, 1)[0]), -6);
    EXPECT_EQ(
        outcome(strategy->setMixerParameters(directMix, { { SourceId(999), quiet } })), "Source not routed to mixer");
    // A mix of the same name in another case is an ordinary mix.
    EXPECT_TRUE(strategy->isDirectMonitorMix(directMix));
    EXPECT_FALSE(strategy->isDirectMonitorMix(mixA));
    EXPECT_EQ(vov::findDirectMix({ vov::Mix { vov::MixId(1), "direct monitor", {}, {} } }), std::nullopt);
}

TEST_F(FourthGenDirectMonitor, CoefficientsAreWrittenInFixedPointHeldAtTheLargestThatFits)
{
    make();
    kdp::AppSpace space(*device, metadata);
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float coefficient;
        int stored;
    };
    // A coefficient is scaled by 8192 and cut to a whole number: 0.99999 gives 8191.9 and is
    // stored as 8191. The largest 16-bit value is 65535, so 8.0, which would be 65536, is held
    // there, as is 100. Negative numbers, NaN and infinity become 0; infinity is not treated as a
    // very large level.
    const Case cases[] = { { 1.0f, 8192 }, { 0.0f, 0 }, { 0.99999f, 8191 }, { 0.7071068f, 5792 }, { 7.9998f, 65534 },
        { 8.0f, 65535 }, { 100.0f, 65535 }, { infinity, 0 }, { std::nanf(""), 0 }, { -0.5f, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.coefficient);
        // The argument is ordered by input and then side, but it is stored by side and then input.
        // The first input's 0.5 for the right side therefore lands at index 4 as 4096, and the
        // second input's 0.25 for the left at index 1 as 2048. Inputs not passed are written as 0.
        ASSERT_TRUE(vov::setFixedPointMixerCoefficients(
            space, "monoDirectMonitorMixCoeffs", { { c.coefficient, 0.5f }, { 0.25f, c.coefficient } }));
        EXPECT_EQ(
            coefficients(offsets::monoCoefficients), (std::vector<int> { c.stored, 2048, 0, 0, 4096, c.stored, 0, 0 }));
    }
    // Lets one write through and refuses the next, so the call must also report a failure that
    // comes after part of the coefficients is written.
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).after(1));
    // Drops the writes recorded by the loop above, so that the count below covers this one call.
    emulator->clearJournal();
    EXPECT_FALSE(vov::setFixedPointMixerCoefficients(space, "monoDirectMonitorMixCoeffs", { { 1.0f, 1.0f } }));
    EXPECT_EQ(emulator->getJournal(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).size(), 2u);
}

TEST(FourthGenRoutingHelpers, UsbPairsAndSwappedDestinations)
{
    const auto routing = [](int source, int destination) {
        return vov::Routing { vov::ValidSourceId(source), vov::ValidDestinationId(destination) };
    };
    const vov::Routings routings { routing(1, 10), routing(2, 20) };
    EXPECT_EQ(vov::withDestinationsSwapped(routings, { vov::DestinationId(10), vov::DestinationId(20) }),
        (vov::Routings { routing(1, 20), routing(2, 10) }));
    // A swap needs both destinations to be routed: 30 is not among them, and neither is a
    // default-constructed ID, so there is no result instead of a half-done swap.
    EXPECT_EQ(vov::withDestinationsSwapped(routings, { vov::DestinationId(10), vov::DestinationId(30) }), std::nullopt);
    EXPECT_EQ(vov::withDestinationsSwapped(routings, { vov::DestinationId(10), vov::DestinationId() }), std::nullopt);

    const auto empty = vov::createEmptyMix(2);
    ASSERT_EQ(empty.size(), 2u);
    // An empty mix is silent by its level of -128 dB, not by muting.
    EXPECT_EQ(empty[1].levelDb, -128.0f);
    EXPECT_EQ(empty[1].effectiveMute, t4gmixer::Mute::off);
}

} // namespace

} // namespace fourthGenDirectMonitorTests
