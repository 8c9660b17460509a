/*
 * Checks the adapter that turns a device's router table into routings between named channels and
 * writes changed routings back, against an emulated device. Tests fill a table with setTable, call
 * the adapter, and then look at the raw words with table() or at channel names with read(). Each
 * table word pairs a source pin with a destination pin, and there is a separate table for each
 * band. Static routes are never in a table; the adapter adds them when reading and leaves them
 * alone when writing.
 */
#include "vov/routing/RouterToRoutingsAdapter.h"

#include "vov/behaviours/NotImplementedBehaviours.h"

#include "RoutingFixture.h"
#include "pal/DcpProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace routerToRoutingsAdapterTests
{

namespace
{

using namespace routingtest;
using deviceemulator::Fault;
using vov::kdp::RouterToRoutingsAdapter;
using Strings = std::vector<std::string>;
namespace dcp = Pal::dcp;

// The tests pair this buffer with table(0).
constexpr auto buffer0 = Pal::Device::routerBufferUpTo48k;

class Adapter : public RoutingDevice
{
protected:
    void SetUp() override
    {
        // Has to come first, as the adapter is built on the proxy.
        start();
        adapter.emplace(makeAdapter(*proxy));
    }

    // Takes the device as a parameter so that a test can bypass the proxy and put the adapter
    // directly on `device`.
    RouterToRoutingsAdapter makeAdapter(Pal::Device& on)
    {
        return RouterToRoutingsAdapter(on, vov::kdp::metadata::getInputChannels(metadata),
            vov::kdp::metadata::getOutputChannels(metadata), vov::kdp::metadata::getStaticRoutings(metadata),
            vov::kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ChannelAvailabilityBehaviour"));
    }

    Strings read(int band = 0)
    {
        auto routings = adapter->getRoutings(*context, static_cast<Pal::Device::DCP_ROUTER_BUFFER>(band));
        // The error is only evaluated when the check fails, so a successful result is never asked
        // for one.
        EXPECT_TRUE(routings.has_value()) << routings.error().what();
        return routings ? names(*routings) : Strings {};
    }

    // Empty until SetUp, since the adapter cannot be built before there is a proxy to refer to.
    std::optional<RouterToRoutingsAdapter> adapter;
};

TEST_F(Adapter, ReadsKnownRoutesInTableOrderThenTheStaticRoutes)
{
    setTable(0,
        { word(pins::adat + 2, pins::host + 12), word(0, pins::host + 1), word(999, pins::analogue),
            word(pins::analogue, pins::headphones), 0, word(pins::mixer, pins::analogue + 1) });

    // A cleared entry (source pin 0) and a pin no channel has give nothing.
    EXPECT_EQ(read(),
        (Strings { "ADAT 3 -> USB 13", "Analogue 1 -> Headphones 1", "Mixer 1 -> Line 2", "Analogue 2 -> Talkback" }));
    // No table was set for this band, which leaves just the static route.
    EXPECT_EQ(read(2), (Strings { "Analogue 2 -> Talkback" }));
}

// Three sources share pin 5. Reading skips the one without an identifier and settles on 50, the
// first that has one. The other direction goes by identifier, so 51 also gives pin 5, and a route
// written for 51 would read back as 50.
TEST_F(Adapter, AReadPinResolvesToTheFirstChannelWithIt)
{
    using Source = vov::Channel<vov::SourceId>;
    using Destination = vov::Channel<vov::DestinationId>;
    const RouterToRoutingsAdapter shared(*proxy,
        { Source(vov::SourceId {}, vov::ChannelType::analogue, 5, "No identifier", ""),
            Source(vov::SourceId(50), vov::ChannelType::analogue, 5, "First", ""),
            Source(vov::SourceId(51), vov::ChannelType::analogue, 5, "Second", "") },
        { Destination(vov::DestinationId(60), vov::ChannelType::analogue, 6, "Out", "") }, {},
        vov::kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ChannelAvailabilityBehaviour"));
    setTable(0, { word(5, 6) });

    EXPECT_EQ(shared.getRoutings(*context, buffer0), (vov::Routings { routing(50, 60) }));
    EXPECT_EQ(shared.routingToRoute(routing(51, 60)), kdp::router::Route(5, 6));
    EXPECT_EQ(shared.routingToRoute(routing(52, 60)), std::nullopt);
}

TEST_F(Adapter, SettingReplacesAndAddsRoutesAndLeavesTheOthers)
{
    setTable(0, { word(pins::analogue, pins::host), word(pins::analogue + 1, pins::host + 1) });

    ASSERT_TRUE(adapter->setRoutings(
        { names("ADAT 1", "USB 2"), names("ADAT 2", "USB 3"), routing(4000, pins::host), names("ADAT 3", "Talkback") },
        buffer0));

    // An unknown source and the statically fed destination are left out.
    EXPECT_EQ(
        read(), (Strings { "Analogue 1 -> USB 1", "ADAT 1 -> USB 2", "ADAT 2 -> USB 3", "Analogue 2 -> Talkback" }));
    // The table of the next band must stay all zero.
    EXPECT_EQ(table(1), std::vector<std::uint32_t>(64));
}

// A route is cleared only if both ends match. USB 1 is fed by Analogue 1, so asking to clear ADAT
// 5 from it does nothing, while USB 2 is fed by ADAT 1 and loses it. The cleared entry keeps its
// destination pin and gets source pin 0.
TEST_F(Adapter, ClearingTakesTheSourceOffRoutesInTheTableOnly)
{
    const std::vector<std::uint32_t> before { word(pins::analogue, pins::host), word(pins::adat, pins::host + 1) };
    setTable(0, before);

    ASSERT_TRUE(adapter->clearRoutings(
        *context, { names("ADAT 1", "USB 2"), names("ADAT 5", "USB 1"), names("Analogue 2", "Talkback") }, buffer0));

    EXPECT_EQ(table(0)[0], before[0]);
    EXPECT_EQ(table(0)[1], word(0, pins::host + 1));
    EXPECT_EQ(read(), (Strings { "Analogue 1 -> USB 1", "Analogue 2 -> Talkback" }));

    // Matching nothing still counts as success.
    ASSERT_TRUE(adapter->clearRoutings(*context, { names("ADAT 5", "USB 1") }, buffer0));
    EXPECT_EQ(table(0)[0], before[0]);
}

// All 64 entries are taken by destinations 1000 to 1063. USB 2 is not among them, so it has
// neither an entry to replace nor a free one.
TEST_F(Adapter, AFullTableDropsNewDestinationsAndStillSucceeds)
{
    std::vector<std::uint32_t> full;
    for (int n = 0; n < 64; ++n)
        full.push_back(word(pins::analogue, 1000 + n));
    setTable(0, full);

    ASSERT_TRUE(adapter->setRoutings({ names("ADAT 1", "USB 2") }, buffer0));
    EXPECT_EQ(table(0), full);
}

// Setting and clearing start from the table as read. Writing after a failed read would replace the
// device's routes with a table that never came from it, so no write command may appear in the
// journal.
TEST_F(Adapter, ATableThatCouldNotBeReadIsAnErrorAndIsNeverWrittenBack)
{
    setTable(0, { word(pins::analogue, pins::host) });
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read).always());

    EXPECT_FALSE(adapter->getRoutings(*context, buffer0).has_value());
    EXPECT_FALSE(adapter->setRoutings({ names("ADAT 1", "USB 2") }, buffer0).has_value());
    EXPECT_FALSE(adapter->clearRoutings(*context, { names("Analogue 1", "USB 1") }, buffer0).has_value());

    EXPECT_TRUE(emulator->getJournal(dcp::category::router, dcp::routerCommand::write).empty());
    EXPECT_EQ(table(0)[0], word(pins::analogue, pins::host));
}

TEST_F(Adapter, TransportExceptionsBecomeErrors)
{
    // On `device` itself, so the exception thrown by the write reaches the adapter, which has to
    // return it as an error with its text kept.
    const auto direct = makeAdapter(*device);
    emulator->injectFault(Fault::exception("cable pulled").on(dcp::category::router, dcp::routerCommand::write));

    const auto set = direct.setRoutings({ names("ADAT 1", "USB 2") }, buffer0);
    ASSERT_FALSE(set.has_value());
    EXPECT_NE(set.error().what().find("cable pulled"), std::string::npos);
}

TEST(RouterBuffer, BandsAndBuffersCorrespond)
{
    struct Case
    {
        std::uint32_t buffer;
        utils::SampleRateBand band;
    };
    const Case cases[] = { { 0, utils::SampleRateBand::low }, { 1, utils::SampleRateBand::middle },
        { 2, utils::SampleRateBand::high }, { 7, utils::SampleRateBand::low } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.buffer);
        const auto buffer = static_cast<Pal::Device::DCP_ROUTER_BUFFER>(c.buffer);
        EXPECT_EQ(vov::kdp::fromRouterBuffer(buffer), c.band);
        // Buffer 7 is left out of the way back: it reads as the low band, and that band maps to
        // buffer 0.
        if (c.buffer < 3)
        {
            EXPECT_EQ(vov::kdp::toBuffer(c.band), buffer);
        }
    }
    // A band outside the enumeration falls back to the lowest buffer.
    EXPECT_EQ(vov::kdp::toBuffer(static_cast<utils::SampleRateBand>(5)), Pal::Device::routerBufferUpTo48k);
}

} // namespace

} // namespace routerToRoutingsAdapterTests
