/*
 * Drives Tamberly4thGenKdpDeviceStrategy against an emulated device and compares what it leaves
 * behind: bytes in the app space, the lines the listeners heard, save notifications and log
 * entries. Tests seed bytes with deviceHolds and then call make, so the strategy starts from a
 * known state. After that, either an operation is called on the strategy or a change is planted on
 * the device side and reported to it. The table-driven tests reuse one fixture for their rows, so
 * initialBytes is cleared before a row is seeded.
 */
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "kdp/router/Route.h"
#include "pal/DcpProtocol.h"

#include "FourthGenMixerFixture.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace fourthGenChangeTests
{

namespace
{

using namespace fourthgenmixer;
using vov::SourceId;
namespace products = vov::KnownProductIds;

// Flattens a result to text, so that one comparison checks both success and the exact error
// message. The value of a successful result is dropped.
template <typename T>
std::string outcome(const vov::Result<T>& result)
{
    return result ? std::string("succeeded") : std::string(result.error().what());
}

class FourthGenChanges : public FourthGenMixerDevice
{
};

// Sources 128 to 131 map to the four auto-gain bytes in order. A list is worked through pair by
// pair from the pair's first input: 129 alone changes nothing, 128 alone sets byte 0, and both set
// bytes 0 and 1.
TEST_F(FourthGenChanges, AutoGainListsChangePairsFromTheirFirstInputInOneWrite)
{
    using Strategy = vov::Tamberly4thGenKdpDeviceStrategy;
    struct Case
    {
        const char* name;
        std::uint32_t product;
        int linked;
        // An initializer_list does not own its elements. Their arrays live as long as the cases
        // table because the rows are initialised in place; rows copied somewhere that outlives the
        // table would dangle.
        std::initializer_list<int> before;
        std::function<vov::Result<void>(Strategy&)> operation;
        std::initializer_list<int> after;
    };
    // The inner lambda captures the list by copy, because the parameter is gone by the time the
    // operation runs.
    const auto start = [](std::vector<SourceId> sources)
    { return [sources](Strategy& s) { return s.startAutoGainForChannels(sources); }; };
    // The link matters by model: the same list of 128 and 129 with the pair linked gives 1, 1 on
    // the Quarn but 1, 0 on the Vesk, where the first input stands for both.
    const Case cases[] = {
        { "the second input of a pair alone", products::Tamberly_Gen4_Quarn, 0, { 0, 0, 0, 0 },
            start({ SourceId(129) }), { 0, 0, 0, 0 } },
        { "the first input of a pair", products::Tamberly_Gen4_Quarn, 0, { 0, 0, 0, 0 }, start({ SourceId(128) }),
            { 1, 0, 0, 0 } },
        { "a whole pair", products::Tamberly_Gen4_Quarn, 0, { 0, 0, 0, 0 }, start({ SourceId(128), SourceId(129) }),
            { 1, 1, 0, 0 } },
        { "a linked pair on a single-processor model", products::Tamberly_Gen4_Quarn, 1, { 0, 0, 0, 0 },
            start({ SourceId(128), SourceId(129) }), { 1, 1, 0, 0 } },
        { "a linked pair on a co-processor model", products::Tamberly_Gen4_Vesk, 1, { 0, 0, 0, 0 },
            start({ SourceId(128), SourceId(129) }), { 1, 0, 0, 0 } },
        { "an unlinked pair on a co-processor model", products::Tamberly_Gen4_Vesk, 0, { 0, 0, 0, 0 },
            start({ SourceId(128), SourceId(129) }), { 1, 1, 0, 0 } },
        { "inputs without auto gain are passed over", products::Tamberly_Gen4_Quarn, 0, { 0, 0, 0, 0 },
            start({ SourceId(999), SourceId(130) }), { 0, 0, 1, 0 } },
        { "cancelling leaves the other pairs running", products::Tamberly_Gen4_Quarn, 0, { 1, 1, 1, 1 },
            [](Strategy& s) {
                return s.cancelAutoGainForChannels({ SourceId(130), SourceId(131) });
            },
            { 1, 1, 0, 0 } },
        { "one input by itself", products::Tamberly_Gen4_Quarn, 0, { 0, 0, 0, 0 },
            [](Strategy& s) { return s.startAutoGainForChannel(SourceId(129)); }, { 0, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        deviceHolds(offsets::autoGain, c.before);
        deviceHolds(offsets::channelLink, { c.linked });
        make(c.product);
        EXPECT_EQ(outcome(c.operation(*strategy)), "succeeded");
        EXPECT_EQ(bytes(offsets::autoGain, 4), appspacetest::raw(c.after));
    }
    // Depends on the last row of the table, which left auto gain running on 129 alone. Comparing
    // with true checks the value; EXPECT_TRUE would just ask whether the call succeeded.
    EXPECT_EQ(strategy->isAutoGainInProgressForChannel(SourceId(129)), true);

    // A call for a single input refuses an ID without auto gain, whereas the list form above skips
    // 999 and still succeeds.
    EXPECT_EQ(
        outcome(strategy->startAutoGainForChannel(SourceId(768))), "auto-gain control not supported on given channel");
    EXPECT_EQ(outcome(strategy->isAutoGainInProgressForChannel(SourceId(768))),
        "auto-gain control not supported on given channel");
    // The Hexor is refused even with an empty selection, so the feature check does not depend on
    // the list.
    make(products::Tamberly_Gen4_Hexor);
    EXPECT_EQ(outcome(strategy->getMultiAutoGainState()), "auto-gain feature not supported on device");
    EXPECT_EQ(outcome(strategy->setSelectedMultiAutoGainChannels({})), "auto-gain feature not supported on device");
    // A Vesk passes the gate; this description has no multi-auto-gain members to answer from.
    make(products::Tamberly_Gen4_Vesk);
    // Matches on part of the message, since the call may still fail for another reason than the
    // gate.
    EXPECT_THAT(outcome(strategy->getMultiAutoGainState()),
        testing::Not(testing::HasSubstr("feature not supported on device")));
}

TEST_F(FourthGenChanges, DeviceChangesOfInputControlsAndModesReachTheListeners)
{
    struct Case
    {
        const char* name;
        std::size_t offset;
        std::initializer_list<int> after;
        Strings expected;
    };
    // Velvane's byte holds 0 for off and otherwise the mode counted from 1, while listeners hear
    // the mode counted from 0: byte 2 is heard as mode 1. Gain bytes are signed decibels and are
    // heard as a linear factor: -6 gives 10^(-6/20), about 0.501.
    const Case cases[] = {
        { "selected input", offsets::selectedInput, { 3, 0, 0, 0 }, { "selected 3" } },
        { "video-call mode", offsets::videoCall, { 1 }, { "video call true" } },
        { "power state", offsets::lowVoltage, { 2 }, { "power 2" } },
        { "gain", offsets::gain + 1, { -6 }, { "gain 129 0.501" } },
        { "gain at the floor", offsets::gain, { -128 }, { "gain 128 0.000" } },
        { "instrument switch", offsets::instrument, { 1 }, { "range 128 0" } },
        { "Peakward", offsets::peakward, { 1 }, { "peakward 128 true" } },
        { "Velvane on in its second mode", offsets::velvane, { 2 }, { "velvane 128 true", "velvane mode 128 1" } },
        { "Velvane off", offsets::velvane, { 0 }, { "velvane 128 false" } },
        { "auto gain of one input", offsets::autoGain + 1, { 1 }, { "auto gain 129 true" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        // Velvane starts on in its first mode, so that switching it off is a change.
        deviceHolds(offsets::velvane, { 1, 0 });
        make();
        deviceChanges(c.offset, c.after);
        EXPECT_EQ(heard(), c.expected);
    }

    // The mode of an input that the device switched on is remembered for its next switch-on.
    initialBytes.clear();
    make();
    deviceChanges(offsets::velvane, { 2 });
    // The remembered byte keeps the device's own numbering, so it is 2 here although the listeners
    // hear mode 1.
    EXPECT_EQ(bytes(offsets::previousVelvane, 1)[0], 2);
    EXPECT_EQ(memory->getReceivedNotifications().back(), saveLater);
}

TEST_F(FourthGenChanges, ARateChangeResetsWhatTheBandTakesAwayAndReadsTheRoutingAgain)
{
    struct Case
    {
        std::uint32_t rate;
        Strings expected;
        int rememberedVelvaneMode;
    };
    // At 192000 Velvane falls back to its first mode, heard as 0 and remembered as 1, and Peakward
    // is reported off. At 96000 the remembered second mode stays, and auto gain is the one thing
    // reported.
    const Case cases[] = {
        { 192000, { "velvane mode 128 0", "peakward 128 false", "auto gain 129 false" }, 1 },
        { 96000, { "auto gain 129 false" }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        initialBytes.clear();
        // Velvane off with its second mode remembered; auto gain running on Analogue 2.
        deviceHolds(offsets::velvane, { 0, 2 });
        deviceHolds(offsets::autoGain, { 0, 1, 0, 0 });
        make();
        // Copied before the device changes, to have the old route for the comparison at the end.
        const auto firstRoute = strategy->getCachedRouter().getRoutes().front();
        // Changes the emulated device behind the strategy's back; the strategy learns of the new
        // rate and route through sampleRateChanged.
        emulator->withState(
            [&](deviceemulator::DeviceState& state)
            {
                state.sampleRate = c.rate;
                state.router.tables[0][0] = kdp::router::Route(131, 768).getWord();
            });

        strategy->sampleRateChanged();
        EXPECT_EQ(heard(), c.expected);
        EXPECT_EQ(bytes(offsets::previousVelvane, 1)[0], c.rememberedVelvaneMode);
        // Auto gain's flags are the device's: only the listeners are told.
        EXPECT_EQ(bytes(offsets::autoGain, 4), appspacetest::raw({ 0, 1, 0, 0 }));
        EXPECT_NE(strategy->getCachedRouter().getRoutes().front(), firstRoute);
    }
}

TEST_F(FourthGenChanges, FactoryDefaultsEraseTheSettingsThenResetRateClockAndStandalone)
{
    // A rate and clock that the transport refuses (it throws) are passed over: the restore's
    // answer is the erase's, and standalone mode is still reset and saved.
    struct Case
    {
        const char* name;
        bool eraseFails;
        bool rateAndClockRefused;
    };
    const Case cases[] = {
        { "the erase succeeds", false, false },
        { "the erase fails", true, false },
        { "the rate and clock are refused", false, true },
    };
    const auto erases = [&] { return emulator->getJournal(Pal::dcp::category::nvm, Pal::dcp::nvmCommand::erase); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        deviceHolds(offsets::standalone, { 1 });
        // Starts at 96000 with standalone on, so that a reset to 48000 and to standalone off shows
        // up as a difference.
        make(products::Tamberly_Gen4_Quarn, true, 96000);
        // The device shows a refused erase in its progress poll.
        if (c.eraseFails)
            emulator->injectFault(
                deviceemulator::Fault::status(7).on(Pal::dcp::category::nvm, Pal::dcp::nvmCommand::eraseProgress));
        emulator->withState(
            [&](deviceemulator::DeviceState& state) { state.acceptsRateAndClock = ! c.rateAndClockRefused; });
        // Opened after make, so that entries logged while the strategy was being set up are not
        // counted.
        testsupport::LogCapture log;

        const auto result = strategy->restoreFactoryDefaults();
        EXPECT_EQ(result.has_value(), ! c.eraseFails);
        EXPECT_EQ(erases().size(), 1u);
        // A failed erase ends the restore: rate, clock and standalone keep their values and
        // nothing is saved. With the rate and clock refused, the restore still succeeds,
        // standalone goes to 0, one save follows and two entries are logged.
        const bool rateAndClockSet = ! c.eraseFails && ! c.rateAndClockRefused;
        const auto state = emulator->getState();
        EXPECT_EQ(state.sampleRate, rateAndClockSet ? 48000u : 96000u);
        EXPECT_EQ(state.clockSource, rateAndClockSet ? 0x29u : 0u);
        EXPECT_EQ(bytes(offsets::standalone, 1)[0], c.eraseFails ? 1 : 0);
        const auto saves = memory->getReceivedNotifications();
        EXPECT_EQ(saves, c.eraseFails ? std::vector<std::uint32_t> {} : std::vector<std::uint32_t> { saveAtOnce });
        EXPECT_EQ(log.messages("vov").size(), c.rateAndClockRefused ? 2u : 0u);
    }
}

TEST_F(FourthGenChanges, AnExceptionWhileHandlingAChangeIsLoggedAndTheReportGoesOn)
{
    make();
    testsupport::LogCapture log;
    // Remembering the Velvane mode writes to the device, whose link fails on that write.
    emulator->injectFault(
        deviceemulator::Fault::exception("link lost").on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
    memory->writeSilently(offsets::velvane, appspacetest::raw({ 2 }));
    memory->writeSilently(offsets::selectedInput, appspacetest::raw({ 4, 0, 0, 0 }));

    // One report covers both planted changes. The Velvane listeners are told before the mode is
    // remembered, so they hear the change although that write throws, and the selected input is
    // still handled afterwards.
    EXPECT_NO_THROW(strategy->userDcpReceived(1));

    EXPECT_EQ(heard(), (Strings { "velvane 128 true", "velvane mode 128 1", "selected 4" }));
    EXPECT_THAT(log.messages("vov"), testing::Contains("handling the change of \"inputVelvane\" failed: link lost"));
}

} // namespace

} // namespace fourthGenChangeTests
