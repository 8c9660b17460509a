/*
 * Runs the routing behaviours against an emulated interface and checks them from three sides: the
 * words left in the router tables, the routings the getters return and the routings a listener
 * hears. A test prepares tables and sample rate, calls startWith() to build the device and the
 * behaviours, then acts through the behaviours or through the app space. Tables 0, 1 and 2 serve
 * the low, middle and high sample rate bands. The emulator outlives a restart, so state set before
 * startWith() is what the new behaviours find.
 */
#include "vov/behaviours/RoutingBehaviours.h"

#include "vov/behaviours/NotImplementedBehaviours.h"

#include "RoutingFixture.h"
#include "pal/DcpProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace routingBehaviourTests
{

namespace
{

using namespace routingtest;
using deviceemulator::Fault;
using utils::SampleRateBand;
using vov::kdp::RoutingBehaviours;
using Strings = std::vector<std::string>;
namespace dcp = Pal::dcp;

// Above 2, the largest number makeDigitalIoMode() accepts, so with this byte in "audioConfig" the
// mode's getter returns an error.
constexpr std::uint8_t unreadableMode = 0xFF;

// Takes its list by value, so the caller's order is untouched. It serves the tests that care which
// routes exist but not in which table slots they landed.
Strings sorted(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// "ADAT 1 -> USB 11" .. for `count` channels.
Strings numbered(const char* source, int first, int count, int firstUsb)
{
    Strings names;
    for (int n = 0; n < count; ++n)
        names.push_back(fmt::format("{} {} -> USB {}", source, first + n, firstUsb + n));
    return names;
}

Strings join(std::initializer_list<Strings> parts)
{
    Strings all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Adds the behaviours under test to the started device. They are built on objects that start()
// creates, so they must go before those objects do: startWith() sees to that on a restart, and at
// the end of a test this class's members are destroyed before the base destructor calls stop().
class RoutingBehaviour : public RoutingDevice
{
protected:
    // Dereferences the proxy, so it may be called only after start().
    vov::kdp::RouterToRoutingsAdapter makeAdapter()
    {
        return vov::kdp::RouterToRoutingsAdapter(*proxy, vov::kdp::metadata::getInputChannels(metadata),
            vov::kdp::metadata::getOutputChannels(metadata), vov::kdp::metadata::getStaticRoutings(metadata),
            vov::kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ChannelAvailabilityBehaviour"));
    }

    // The device's rate; 0 stands for a rate the transport could not read.
    vov::kdp::SampleRateBehaviour makeSampleRate()
    {
        return vov::kdp::SampleRateBehaviour::fromFunctions(
            [this](const vov::kdp::Context&) -> vov::Result<utils::Hertz>
            {
                const auto rate = proxy->getSampleRate();
                if (rate == 0)
                    return vov::result::error("invalid sample rate");
                return utils::Hertz(static_cast<int>(rate));
            },
            [](vov::kdp::Context&, utils::Hertz) -> vov::Result<void> { return {}; });
    }

    // The mode's number is the byte of "audioConfig"; every mode is offered.
    vov::kdp::DigitalIoModeBehaviour makeDigitalIoMode()
    {
        return vov::kdp::DigitalIoModeBehaviour::fromFunctions(
            [](const vov::kdp::Context& context) -> vov::Result<vov::ValueWithOptions<vov::DigitalIoMode>>
            {
                const auto number = context.device().appSpace().get<std::uint8_t>("audioConfig", { 0 });
                // Checked before the cast below, so that only 0, 1 and 2 ever become a mode; a
                // failed app space read takes the same error path.
                if (! number || *number > 2)
                    return vov::result::error("Error reading digital IO mode");
                using Option = vov::ValueWithAvailability<vov::DigitalIoMode>;
                return vov::ValueWithOptions<vov::DigitalIoMode> { static_cast<vov::DigitalIoMode>(*number),
                    { Option { vov::DigitalIoMode::coaxialSpdif }, Option { vov::DigitalIoMode::opticalSpdif },
                        Option { vov::DigitalIoMode::dualAdat } } };
            },
            [](vov::kdp::Context&, vov::DigitalIoMode) -> vov::Result<void> { return {}; });
    }

    void startWith(std::optional<std::vector<vov::DigitalIoMode>> dualAdatModes = std::nullopt)
    {
        // start() first tears down the old proxy and context, which the previous behaviours were
        // built on, so these are dropped before it runs. This matters to the tests that call
        // startWith() once per case.
        behaviours.reset();
        start();
        if (dualAdatModes)
            behaviours.emplace(vov::kdp::makeDynamicAndStaticRoutingWithDualAdatBehaviours(
                *context, makeSampleRate(), makeAdapter(), makeDigitalIoMode(), { *dualAdatModes }));
        else
            behaviours.emplace(vov::kdp::makeDynamicAndStaticRoutingBehaviours(makeSampleRate(), makeAdapter()));
    }

    Strings read(SampleRateBand band)
    {
        const auto routings = behaviours->routingAtSampleRateBand.get(*context, band);
        // The message after << is evaluated only when the check fails, so error() is not called on
        // a successful result.
        EXPECT_TRUE(routings.has_value()) << routings.error().what();
        return routings ? names(*routings) : Strings { "(failed)" };
    }

    // Changes the emulator directly, which works before the device is started because no proxy is
    // involved. A rate of 48000 or less makes the low band current, 96000 the middle one.
    void setRate(std::uint32_t rate)
    {
        state([&](deviceemulator::DeviceState& s) { s.sampleRate = rate; });
    }

    std::optional<RoutingBehaviours> behaviours;
};

TEST(SampleRateBand, BoundariesAre48001And96001)
{
    struct Case
    {
        int rate;
        SampleRateBand band;
    };
    const Case cases[]
        = { { 44100, SampleRateBand::low }, { 48000, SampleRateBand::low }, { 48001, SampleRateBand::middle },
              { 88200, SampleRateBand::middle }, { 96000, SampleRateBand::middle }, { 96001, SampleRateBand::high },
              { 176400, SampleRateBand::high }, { 192000, SampleRateBand::high }, { -1, SampleRateBand::low } };
    // Each limit is tested from both sides: 48000 is still low and 48001 is middle, 96000 is still
    // middle and 96001 is high. A negative rate falls into the low band.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(utils::toSampleRateBand(utils::Hertz(c.rate)), c.band);
    }
}

TEST_F(RoutingBehaviour, WritingAnotherBandThanTheCurrentOneReportsNothingAndRereadsThatBandOnly)
{
    // The rate stays at the fixture's 48000, so the low band is current and the middle band is
    // "another" one. Both bands are read once here to fill the cached lists.
    setTable(0, { word(pins::analogue, pins::host) });
    startWith();
    EXPECT_EQ(read(SampleRateBand::middle), (Strings { "Analogue 2 -> Talkback" }));
    EXPECT_EQ(read(SampleRateBand::low), (Strings { "Analogue 1 -> USB 1", "Analogue 2 -> Talkback" }));

    // Changed behind the behaviours' back: the cached lists stand until a band is written.
    setTable(0, {});
    setTable(1, { word(pins::adat, pins::host + 1) });
    ASSERT_TRUE(
        behaviours->routingAtSampleRateBand.set(*context, { names("ADAT 3", "USB 3") }, SampleRateBand::middle));

    // Slot 0 holds the route placed behind the behaviours' back, so the new one goes to slot 1.
    // The write must therefore start from the device's table and not from the cached list, which
    // would have lost "ADAT 1 -> USB 2".
    EXPECT_EQ(table(1)[1], word(pins::adat + 2, pins::host + 2));
    EXPECT_EQ(
        read(SampleRateBand::middle), (Strings { "ADAT 1 -> USB 2", "ADAT 3 -> USB 3", "Analogue 2 -> Talkback" }));
    // Table 0 is empty by now, yet the old route is still returned: writing the middle band leaves
    // the low band's cached list alone.
    EXPECT_EQ(read(SampleRateBand::low), (Strings { "Analogue 1 -> USB 1", "Analogue 2 -> Talkback" }));
    EXPECT_TRUE(heard().empty());
}

TEST_F(RoutingBehaviour, WritingOrClearingTheCurrentBandReportsItsRoutingReadBack)
{
    setRate(96000);
    startWith();
    // 96000 Hz lies in the middle band, so both this write and the clearing after it touch the
    // current band, and each gives one report.
    ASSERT_TRUE(behaviours->routingAtSampleRateBand.set(
        *context, { names("ADAT 1", "USB 1"), names("ADAT 2", "USB 2") }, SampleRateBand::middle));
    ASSERT_TRUE(
        behaviours->clearRoutingAtSampleRateBand.set(*context, { names("ADAT 1", "USB 1") }, SampleRateBand::middle));

    EXPECT_EQ(heard(),
        (std::vector<Strings> { { "ADAT 1 -> USB 1", "ADAT 2 -> USB 2", "Analogue 2 -> Talkback" },
            { "ADAT 2 -> USB 2", "Analogue 2 -> Talkback" } }));
    // Without a band, the low band is read, whatever the rate.
    EXPECT_EQ(names(behaviours->routing.get(*context).value()), (Strings { "Analogue 2 -> Talkback" }));
}

TEST_F(RoutingBehaviour, ABandlessWriteStopsAtTheFirstBandThatFails)
{
    startWith();
    // Band 0's write reads its table, then band 0 is read back for the report; band 1's read fails.
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read).after(2).always());

    // The two reads that pass are both spent on band 0, so its table is written and reported
    // before the failure. Bands 1 and 2 must keep their zeros, which shows that the loop ends at
    // the error and that band 0 is not rolled back.
    const auto set = behaviours->routing.set(*context, { names("ADAT 1", "USB 1") });

    EXPECT_FALSE(set.has_value());
    EXPECT_EQ(table(0)[0], word(pins::adat, pins::host));
    EXPECT_EQ(table(1), std::vector<std::uint32_t>(64));
    EXPECT_EQ(table(2), std::vector<std::uint32_t>(64));
    EXPECT_EQ(heard(), (std::vector<Strings> { { "ADAT 1 -> USB 1", "Analogue 2 -> Talkback" } }));
}

TEST_F(RoutingBehaviour, AFailedReadIsAnErrorAndIsNotKept)
{
    setTable(0, { word(pins::analogue, pins::host) });
    startWith();
    // Without always() the fault is expected to hit a single read. The second read can then
    // succeed only if it goes to the device again and the failure was not cached.
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read));

    EXPECT_FALSE(behaviours->routing.get(*context).has_value());
    EXPECT_EQ(read(SampleRateBand::low), (Strings { "Analogue 1 -> USB 1", "Analogue 2 -> Talkback" }));
}

TEST_F(RoutingBehaviour, AnUnreadableRateAfterAWriteIsReportedAndTheTableStaysWritten)
{
    setRate(0);
    startWith();
    // The rate is needed only to decide whether the written band is the current one, hence after
    // the table write. The caller gets an error although the route is in place, and no report goes
    // out.
    EXPECT_FALSE(behaviours->routingAtSampleRateBand.set(*context, { names("ADAT 1", "USB 1") }, SampleRateBand::low));
    EXPECT_EQ(table(0)[0], word(pins::adat, pins::host));
    EXPECT_TRUE(heard().empty());
}

TEST_F(RoutingBehaviour, SingleProcessorRoutingIsOneTableForEveryBand)
{
    setRate(192000);
    start();
    auto single = vov::kdp::makeSingleProcessorRoutingBehaviours(makeAdapter());

    ASSERT_TRUE(single.routingAtSampleRateBand.set(*context, { names("ADAT 1", "USB 1") }, SampleRateBand::high));
    // "Analogue 2 -> Talkback" is a static route with no word in the table. Clearing it succeeds,
    // changes nothing and still gives a report, so the same routing is heard twice.
    ASSERT_TRUE(single.clearRouting.set(*context, { names("Analogue 2", "Talkback") }));

    const Strings expected { "ADAT 1 -> USB 1", "Analogue 2 -> Talkback" };
    EXPECT_EQ(table(0)[0], word(pins::adat, pins::host));
    // The route was written for the high band but sits in table 0; table 2 staying zero shows that
    // the band is ignored.
    EXPECT_EQ(table(2), std::vector<std::uint32_t>(64));
    for (const auto band : { SampleRateBand::low, SampleRateBand::middle, SampleRateBand::high })
        EXPECT_EQ(names(single.routingAtSampleRateBand.get(*context, band).value()), expected);
    EXPECT_EQ(names(single.routing.get(*context).value()), expected);
    EXPECT_EQ(heard(), (std::vector<Strings> { expected, expected }));
}

TEST_F(RoutingBehaviour, ANewDigitalIoModeRewritesTheDigitalInputsRoutesToTheComputer)
{
    struct Case
    {
        const char* name;
        vov::DigitalIoMode mode;
        Strings lowBand;
        Strings middleBand;
    };
    // Digital inputs are laid out from USB 11 upwards. In the low band dual ADAT puts ADAT 1 to 16
    // on USB 11 to 26; optical S/PDIF puts S/PDIF 1 and 2 on USB 11 and 12, then ADAT 1 to 8 on
    // USB 13 to 20. The middle band has half the ADAT channels: 8 and 4.
    const Case cases[] = {
        { "dual ADAT", vov::DigitalIoMode::dualAdat, numbered("ADAT", 1, 16, 11), numbered("ADAT", 1, 8, 11) },
        { "optical S/PDIF", vov::DigitalIoMode::opticalSpdif,
            join({ numbered("S/PDIF", 1, 2, 11), numbered("ADAT", 1, 8, 13) }),
            join({ numbered("S/PDIF", 1, 2, 11), numbered("ADAT", 1, 4, 13) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The listener belongs to the fixture and survives startWith(), so the previous case's
        // reports must be dropped for the count of two below to hold.
        listener.heard.clear();
        // The digital-to-computer route goes; a digital input to an output and an analogue
        // input to a recording channel stay, the latter until the layout takes its channel.
        const std::vector<std::uint32_t> before { word(pins::analogue, pins::analogue),
            word(pins::spdif, pins::host + 19), word(pins::adat + 15, pins::analogue + 1),
            word(pins::analogue + 1, pins::host + 11) };
        setTable(0, before);
        setTable(1, before);
        setTable(2, before);
        setRate(44100);
        startWith(std::vector {
            vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat });

        // The mode is changed through the app space, not through a behaviour's setter: the rewrite
        // has to be set off by the member's change.
        ASSERT_TRUE(appSpace->set<std::uint8_t>("audioConfig", static_cast<std::uint8_t>(c.mode), { 0 }));

        const Strings kept { "Analogue 1 -> Line 1", "ADAT 16 -> Line 2", "Analogue 2 -> Talkback" };
        EXPECT_EQ(sorted(read(SampleRateBand::low)), sorted(join({ kept, c.lowBand })));
        EXPECT_EQ(sorted(read(SampleRateBand::middle)), sorted(join({ kept, c.middleBand })));
        // The high band is not rewritten at all: even "S/PDIF 1 -> USB 20" stays. Padding with
        // zeros to 64 gives the expected list the table's full length.
        EXPECT_EQ(table(2),
            [&]
            {
                auto t = before;
                t.resize(64);
                return t;
            }());

        // Both reports are of the low band: digital inputs taken off, then the layout in place.
        const auto reports = heard();
        ASSERT_EQ(reports.size(), 2u);
        // At this point "S/PDIF 1 -> USB 20" is gone while "Analogue 2 -> USB 12" still stands. It
        // disappears in the second report, because both layouts put a digital input on USB 12.
        EXPECT_EQ(sorted(reports[0]), sorted(join({ kept, { "Analogue 2 -> USB 12" } })));
        EXPECT_EQ(sorted(reports[1]), sorted(join({ kept, c.lowBand })));
    }
}

TEST_F(RoutingBehaviour, DigitalRoutesStayWhenNothingCallsForARewrite)
{
    struct Case
    {
        const char* name;
        std::vector<vov::DigitalIoMode> modes;
        const char* member;
        std::uint8_t value;
    };
    const Case cases[] = {
        { "another member", { vov::DigitalIoMode::dualAdat }, "other", 1 },
        { "a model without dual ADAT", { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif },
            "audioConfig", 2 },
        { "a mode that cannot be read", { vov::DigitalIoMode::dualAdat }, "audioConfig", unreadableMode },
        { "an input configuration with an unreadable mode", { vov::DigitalIoMode::dualAdat }, "inputAudioConfig", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> before { word(pins::spdif, pins::host + 19) };
        setTable(0, before);
        state([](deviceemulator::DeviceState& s) { s.router.tables[1].assign(64, 0); });
        startWith(c.modes);
        // The mode has to be unreadable before "inputAudioConfig" changes. This extra write must
        // not cause a rewrite either: the reports are not cleared in this test, so one caused here
        // would fail the check on heard().
        if (std::string(c.member) == "inputAudioConfig")
        {
            ASSERT_TRUE(appSpace->set<std::uint8_t>("audioConfig", unreadableMode, { 0 }));
        }
        // Limits the journal to what the write below causes, so that an empty list of router
        // writes speaks for that write alone.
        emulator->clearJournal();

        ASSERT_TRUE(appSpace->set<std::uint8_t>(c.member, c.value, { 0 }));

        EXPECT_TRUE(emulator->getJournal(dcp::category::router, dcp::routerCommand::write).empty());
        EXPECT_EQ(table(0)[0], before[0]);
        EXPECT_TRUE(heard().empty());
    }
}

TEST_F(RoutingBehaviour, PlaceholdersNameTheirSlots)
{
    start();
    // The text passed in appears in none of the messages; each slot reports its own name instead.
    auto placeholders = RoutingBehaviours::notImplemented("ignored");
    EXPECT_EQ(placeholders.routing.get(*context).error().what(), "RoutingBehaviour: getter not implemented");
    EXPECT_EQ(placeholders.routingAtSampleRateBand.set(*context, {}, SampleRateBand::low).error().what(),
        "RoutingAtSampleRateBandBehaviour: setter not implemented");
    EXPECT_EQ(
        placeholders.clearRouting.set(*context, {}).error().what(), "ClearRoutingBehaviour: setter not implemented");
    EXPECT_EQ(placeholders.clearRoutingAtSampleRateBand.set(*context, {}, SampleRateBand::high).error().what(),
        "ClearRoutingAtSampleRateBandBehaviour: setter not implemented");
}

} // namespace

} // namespace routingBehaviourTests
