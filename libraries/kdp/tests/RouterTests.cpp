/*
 * Checks the router table at two levels: Route and Router as plain values, then getRouter() and
 * setRouter() against an emulated device. The device tests read a table into a Router, change it
 * with add() and write it back, then compare the emulator's words and count the write exchanges.
 * Much of the weight lies on failure: a table that could not be read carries its error with it,
 * and both add() and setRouter() throw rather than work on it.
 */
#include "ProxyFixture.h"

#include "kdp/router/Router.h"
#include "pal/DcpProtocol.h"

#include <sstream>

namespace routerTests
{

using namespace deviceemulator;
using kdp::router::Route;
using kdp::router::Router;
namespace dcp = Pal::dcp;

namespace
{

// An unused slot. The device tests fill their table with zero words and expect add() to treat
// those as free in the same way.
const Route freeEntry {};

TEST(Route, WordLayout)
{
    // The source is cut to 12 bits, 0x1234 to 0x234, and sits above the 12 destination bits: 0x234
    // << 12 | 5 gives 0x00234005.
    const Route route(0x1234, 0x0005);
    EXPECT_EQ(route.getWord(), 0x00234005u);
    EXPECT_EQ(route.sourcePin(), 0x234);
    EXPECT_EQ(route.destinationPin(), 5);
    // A word read from a device keeps its upper bits.
    EXPECT_EQ(Route::fromWord(0xAB123456).getWord(), 0xAB123456u);
    EXPECT_EQ(static_cast<std::uint32_t>(Route::fromWord(0xAB123456)), 0xAB123456u);

    std::ostringstream text;
    text << Route(5, 12);
    EXPECT_EQ(text.str(), "Route {5 -> 12}");
}

// A destination has at most one source, so add() first looks for an entry with the same
// destination and overwrites it in place. Otherwise it takes the first free entry. The table never
// grows: with no free entry left, the new route is dropped without an error.
TEST(Router, AddReplacesTheDestinationOrFillsTheFirstFreeEntry)
{
    struct Case
    {
        const char* name;
        std::vector<Route> before;
        Route added;
        std::vector<Route> after;
    };
    // Two used and two free entries. Clearing destination 8 leaves Route(0, 8) in its slot, which
    // is not the same as a free entry. Destination 0 must not match an existing route, so Route(6,
    // 0) lands at index 2.
    const std::vector<Route> table { Route(1, 7), Route(2, 8), freeEntry, freeEntry };
    const Case cases[] = {
        { "same destination", table, Route(3, 8), { Route(1, 7), Route(3, 8), freeEntry, freeEntry } },
        { "new destination", table, Route(4, 9), { Route(1, 7), Route(2, 8), Route(4, 9), freeEntry } },
        { "cleared destination", table, Route::routeWithClearedRouterPin(8),
            { Route(1, 7), Route(0, 8), freeEntry, freeEntry } },
        { "full table", { Route(1, 7), Route(2, 8) }, Route(4, 9), { Route(1, 7), Route(2, 8) } },
        { "destination 0 takes the first free entry", table, Route(6, 0),
            { Route(1, 7), Route(2, 8), Route(6, 0), freeEntry } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Router router(c.before);
        router.add(c.added);
        EXPECT_EQ(router, Router(c.after));
    }

    // The list form gives the same result as adding one route after another: 3 -> 8 replaces 2 ->
    // 8, then 4 -> 9 takes the first free entry.
    EXPECT_EQ(
        Router(table).add({ Route(3, 8), Route(4, 9) }), Router({ Route(1, 7), Route(3, 8), Route(4, 9), freeEntry }));
}

class RouterOnDevice : public ProxyFixture
{
protected:
    // The three tables have 300, 1 and 0 entries, so the size of a Router is enough to tell which
    // table it came from. The state is seeded before start(), so the device is initialised with
    // these tables in place.
    void SetUp() override
    {
        state(
            [](DeviceState& s)
            {
                // More than 255 entries, so that a write of the whole table has to be split.
                s.router.tables[0] = std::vector<std::uint32_t>(300);
                s.router.tables[0][0] = Route(10, 1).getWord();
                s.router.tables[0][1] = Route(11, 2).getWord();
                s.router.tables[1] = { Route(20, 1).getWord() };
                s.router.tables[2] = {};
            });
        start();
    }
};

TEST_F(RouterOnDevice, ReadChangeAndWriteBackAWholeTable)
{
    // 12 -> 2 replaces 11 -> 2 at index 1, and 13 -> 3 takes index 2, the first zero word.
    auto router = kdp::router::getRouter(*proxy, Pal::Device::routerBufferUpTo48k).add({ Route(12, 2), Route(13, 3) });
    kdp::router::setRouter(*proxy, Pal::Device::routerBufferUpTo48k, router);

    const auto table = emulator->getState().router.tables[0];
    ASSERT_EQ(table.size(), 300u);
    EXPECT_EQ(table[0], Route(10, 1).getWord());
    EXPECT_EQ(table[1], Route(12, 2).getWord());
    EXPECT_EQ(table[2], Route(13, 3).getWord());
    EXPECT_EQ(countExchanges(dcp::category::router, dcp::routerCommand::write), 2u); // 255 + 45, from entry 0
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
}

// Without a buffer argument, getRouter() picks the table from the device's current sample rate.
// The rates up to 48000 give table 0, 88200 and 96000 give table 1, and 176400 gives table 2.
TEST_F(RouterOnDevice, BufferFollowsTheSampleRate)
{
    struct Case
    {
        std::uint32_t rate;
        std::size_t routes;
    };
    const Case cases[] = { { 44100, 300 }, { 48000, 300 }, { 88200, 1 }, { 96000, 1 }, { 176400, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        state([&](DeviceState& s) { s.sampleRate = c.rate; });
        EXPECT_EQ(kdp::router::getRouter(*proxy).size(), c.routes);
    }
}

TEST_F(RouterOnDevice, EmptyTableWritesNothing)
{
    const auto router = kdp::router::getRouter(*proxy, Pal::Device::routerBufferAbove96k);
    EXPECT_EQ(router.size(), 0u);
    kdp::router::setRouter(*proxy, Pal::Device::routerBufferAbove96k, router);
    // The journal is checked without a filter, so for an empty table neither the read nor the
    // write may exchange anything with the device.
    EXPECT_TRUE(emulator->getJournal().empty());
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
}

TEST_F(RouterOnDevice, FailedReadIsNeverWrittenBack)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read).after(1));
    auto router = kdp::router::getRouter(*proxy, Pal::Device::routerBufferUpTo48k);
    ASSERT_TRUE(router.getReadError());
    EXPECT_EQ(*router.getReadError(), "Encountered an error whilst fetching router: 19");
    // The router has its full 300 entries in spite of the failed read, so its size says nothing
    // about success; getReadError() does.
    EXPECT_EQ(router.size(), 300u);

    const std::string refused
        = "router table was not read, refusing to change it: Encountered an error whilst fetching router: 19";
    // Caught by hand rather than with EXPECT_THROW, because the text must also be checked: it has
    // to repeat the reason of the read failure.
    try
    {
        router.add(Route(12, 2));
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(e.what(), refused);
    }
    EXPECT_THROW(kdp::router::setRouter(*proxy, Pal::Device::routerBufferUpTo48k, router), std::runtime_error);
    EXPECT_EQ(countExchanges(dcp::category::router, dcp::routerCommand::write), 0u);
    EXPECT_EQ(emulator->getState().router.tables[0][0], Route(10, 1).getWord());
}

// Through the proxy, which only logs its own failures, and without it.
TEST_F(RouterOnDevice, FailedReadsAreMarkedAndFailedWritesThrow)
{
    for (Pal::Device* target : { static_cast<Pal::Device*>(proxy.get()), static_cast<Pal::Device*>(device.get()) })
    {
        // Removes the faults left by the previous target, so both rounds start alike.
        emulator->clearFaults();
        emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read));
        EXPECT_TRUE(kdp::router::getRouter(*target, Pal::Device::routerBufferUpTo48k).getReadError());
        emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::write));
        // This Router is built from a list and has no read error, so the refusal of an unread
        // table does not apply and the exception has to come from the failed write.
        EXPECT_THROW(kdp::router::setRouter(*target, Pal::Device::routerBufferUpTo48k, Router({ Route(1, 1) })),
            std::runtime_error);
    }

    // A rate that cannot be read picks no table, rather than the lowest band's.
    emulator->clearFaults();
    // The loop above may have left write exchanges in the journal, which would spoil the count of
    // zero below.
    emulator->clearJournal();
    state([](DeviceState& s) { s.sampleRate.reset(); });
    const auto router = kdp::router::getRouter(*proxy);
    EXPECT_TRUE(router.getReadError());
    EXPECT_THROW(kdp::router::setRouter(*proxy, Pal::Device::routerBufferUpTo48k, router), std::runtime_error);
    EXPECT_EQ(countExchanges(dcp::category::router, dcp::routerCommand::write), 0u);
}

} // namespace

} // namespace routerTests
