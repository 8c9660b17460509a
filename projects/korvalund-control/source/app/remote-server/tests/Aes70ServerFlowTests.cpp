// On the real server over loopback: a phone that stops reading, among phones that keep polling;
// a paired phone among strangers who present its key.

#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"
#include "PhonesAndServer.h"

#include "aes70/testing/ArrivingPeers.h"
#include "aes70/testing/ClientFrame.h"
#include "aes70/testing/LoopbackAddresses.h"
#include "aes70/testing/ReconnectingPeers.h"
#include "aes70/testing/SecurePhone.h"
#include "crypto/Hex.h"
#include "device/models/VirtualBrask4thGen.h"
#include "libuv/TcpConnection.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace aes70ServerFlowTests
{

namespace
{

using Clock = std::chrono::steady_clock;
using netTestSupport::bytes;

// One PDU of commands that each ask the root block for its class, sent by a peer that never
// reads their answers: they pile up on the server.
bytes unreadCommands(std::uint32_t firstHandle, std::uint16_t count)
{
    bytes messages;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const auto one = ocp1TestSupport::command(firstHandle + i, aes70::object_numbers::root_block, { 1, 1 });
        messages.insert(messages.end(), one.begin(), one.end());
    }
    return ocp1TestSupport::pdu(1, count, messages);
}

// The plaintext in records of the largest size the server reads, as a phone cuts a long PDU.
void appendRecords(std::vector<bytes>& records, netTestSupport::stream_client& stream, const bytes& plaintext)
{
    for (std::size_t at = 0; at < plaintext.size(); at += aes70::secretstream::largest_chunk)
    {
        const auto end = std::min(plaintext.size(), at + aes70::secretstream::largest_chunk);
        records.push_back(stream.record(bytes(plaintext.begin() + static_cast<std::ptrdiff_t>(at),
            plaintext.begin() + static_cast<std::ptrdiff_t>(end))));
    }
}

struct StalledPhoneFixture : testing::Test, remoteServerTestSupport::PhonesAndServer
{
};

// Four paired phones subscribed to the inputs' meters poll the server at 30 Hz while a fifth,
// subscribed alike, sends commands and reads nothing. The fifth's unsent output stops at the
// bound, and 10 s there closes it and counts its connection down; meanwhile the four are answered
// in time and keep receiving meters.
TEST_F(StalledPhoneFixture, FourPhonesPollingAt30HzAreAnsweredWhileAFifthThatStoppedReadingIsClosed)
{
    auto options = tamberly::getTamberlyBrask4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000290";
    ASSERT_TRUE(shown.connect(std::move(options)));
    ASSERT_EQ(shown.fireDelays(std::chrono::seconds(1)), 1) << "the meters start";
    ASSERT_TRUE(startServer(5));
    // The inputs' meters, as the inputs page of a phone shows them. Every meter of the tree would
    // be some 270, whose batches a sanitized test phone cannot read at 30 Hz.
    std::vector<aes70::OcaONo> meters;
    const auto inputs = phones[0]->find({ "Inputs" });
    for (const auto input : phones[0]->memberNumbers(inputs))
        if (const auto level = phones[0]->child(input, "Level"); level != 0)
            meters.push_back(level);
    ASSERT_FALSE(meters.empty());
    subscribeEveryPhone(meters);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            for (std::size_t p = 0; p < phones.size(); ++p)
                if (connectionsOf(p) != 1)
                    return false;
            return true;
        }));

    // About 5 MB of answers: more than the kernel holds for a loopback socket (its send buffer
    // grows past a megabyte) and the server's bound together. The commands leave from a thread of
    // their own: once the server stops reading them, the kernel's buffers fill and the sends wait
    // until the server closes the connection.
    auto& stalled = *phones.back();
    const int small = 4096;
    ::setsockopt(stalled.stream.peer.get_fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    std::vector<bytes> load;
    for (std::uint32_t pdu = 0; pdu < 150; ++pdu)
        appendRecords(load, stalled.stream, unreadCommands(1000 + pdu * 1800, 1800));
    const auto stalledFrom = Clock::now();
    std::thread sender(
        [&]
        {
            for (const auto& each : load)
                stalled.stream.send_stream(each);
        });

    constexpr auto pollPeriod = std::chrono::milliseconds(33);
    constexpr auto limit = std::chrono::seconds(30);
    Clock::duration slowestAnswer {};
    std::array<std::size_t, 4> meterRecords {};
    std::array<std::size_t, 4> answered {};
    bool closed = false;
    while (! closed && Clock::now() - stalledFrom < limit)
    {
        const auto tick = Clock::now();
        for (std::size_t p = 0; p < 4; ++p)
        {
            const auto asked = Clock::now();
            const auto before = phones[p]->eventRecords;
            const auto answer = phones[p]->call(aes70::object_numbers::root_block, { 1, 1 });
            slowestAnswer = std::max(slowestAnswer, Clock::now() - asked);
            answered[p] += answer.status == 0 && ! answer.parameters.empty() ? 1 : 0;
            meterRecords[p] += phones[p]->eventRecords - before;
            phones[p]->events.clear();
        }
        closed = connectionsOf(4) == 0;
        // The phones' own pace: the message thread runs the meters meanwhile.
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tick);
        testsupport::runMessageLoopUntil([] { return false; }, pollPeriod - std::min(pollPeriod, spent));
    }
    const auto stalledFor = Clock::now() - stalledFrom;
    // A connection the server failed to close would hold the sender for ever.
    ::shutdown(stalled.stream.peer.get_fd(), SHUT_RDWR);
    sender.join();

    EXPECT_TRUE(closed) << "a phone that reads nothing keeps its connection";
    EXPECT_GE(stalledFor, std::chrono::milliseconds(9'900)) << "closed before 10 s at the bound";
    // The fifth's commands take the network thread for a moment before the bound stops them (up
    // to 0.8 s under the sanitizers on a loaded machine), never for the 10 s it is held.
    EXPECT_LT(slowestAnswer, std::chrono::seconds(2));
    for (std::size_t p = 0; p < 4; ++p)
    {
        SCOPED_TRACE("phone " + std::to_string(p + 1));
        EXPECT_EQ(connectionsOf(p), 1);
        // Polled at 30 Hz for at least 10 s, with the meters at 30 Hz: a loaded machine may merge
        // batches or slow the polls, but not by half.
        EXPECT_GE(answered[p], 150u);
        EXPECT_GE(meterRecords[p], 150u);
    }
}

struct CrowdedSecureEndpoint : testing::Test, remoteServerTestSupport::PhonesAndServer
{
    // The server, with one paired phone whose keys these are, and which got in from
    // `lastAddress` in an earlier run when one is given.
    void startWithPairedPhone(const std::string& lastAddress = {})
    {
        // The first start makes the server's key.
        ASSERT_TRUE(startServer(0));
        model.addRemoteClients(
            { tamberly::RemoteClient { phoneKeys.getPublicKey().toHexString(), "Pixel", 0, lastAddress } });
        ASSERT_NO_FATAL_FAILURE(restart());
    }

    // A start that finds the pairings as the settings hold them.
    void restart()
    {
        server.reset();
        ASSERT_TRUE(startServer(0));
        ASSERT_TRUE(remoteServerTestSupport::settle(*server));
        readServerKey();
    }

    // The address the pairing keeps for the next start.
    std::string keptAddress() const
    {
        const auto client = model.findRemoteClient(juce::String(phoneKeys.getPublicKey().toHexString()));
        return client ? client->lastAddress : std::string();
    }

    void readServerKey()
    {
        const auto serverKey = korvalund::crypto::hexToString(server->getPublicKeyHex());
        serverPublicKey = serverKey ? korvalund::crypto::PublicKey::fromBytes(*serverKey) : std::nullopt;
        ASSERT_TRUE(serverPublicKey);
        port = server->getSecurePort();
    }

    const korvalund::crypto::KeyPair phoneKeys;
    std::optional<korvalund::crypto::PublicKey> serverPublicKey;
    std::uint16_t port = 0;
};

// The phone's key travels in the clear (anyone near saw it go by as it paired); only the answer
// to the challenge shows who holds its secret. While one silent connection from each of 70
// addresses keeps every place of the secure endpoint taken, strangers from 100 addresses of their
// own present the paired phone's key 300 times a second and never answer. The phone, each of
// whose answers takes a round trip of 5 ms as on a wireless network, comes from the address it
// got in from in an earlier run; it gets in at its first try and at each of 20 quick retries
// after it: no stranger's presentation takes its place while it answers.
TEST_F(CrowdedSecureEndpoint, APairedPhoneGetsInAtEveryTryWhileStrangersPresentItsKey300TimesASecond)
{
    ASSERT_NO_FATAL_FAILURE(startWithPairedPhone("127.0.0.1"));

    aes70::testing::reconnecting_peers silent(port, aes70::testing::loopback_addresses("127.0.7.", 70), 1, {});
    // 70 against 64 places: once every place is taken, the silent peers take each other's.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return silent.get_reconnections() >= 100; }));
    const aes70::testing::secure_phone phone(
        port, "127.0.0.1", phoneKeys, *serverPublicKey, std::chrono::milliseconds(5));
    aes70::testing::arriving_peers strangers(port, aes70::testing::loopback_addresses("127.0.8.", 100), 300,
        aes70::testing::reconnecting_peers::upgrade_to(phone.get_target()));
    // A quarter of a second's strangers have been let in.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return strangers.get_answered() >= 75; }));

    using Outcome = aes70::testing::secure_phone::outcome;
    int closed = 0, timedOut = 0;
    for (int i = 0; i < 21; ++i)
    {
        const auto tried = phone.try_once();
        closed += tried == Outcome::closed ? 1 : 0;
        timedOut += tried == Outcome::timed_out ? 1 : 0;
    }
    EXPECT_EQ(closed, 0) << "of 21 tries, closed before they got in";
    EXPECT_EQ(timedOut, 0);
    EXPECT_GE(strangers.get_answered(), 75u + 21) << "the strangers kept coming while the phone tried";
}

// A phone on a wireless network takes one or two round trips of 20 to 50 ms to answer its
// challenge, longer than strangers who present its key 1,000 times a second leave a presenter of
// it. While one silent connection from each of 70 addresses keeps every place taken and strangers
// present the key, the phone, trying again at once each time it is closed, gets in within 2 s at
// its first try from the address it last got in from, since no stranger can connect from there;
// from one it never came from (a network it joined) it is one presenter among the strangers' and
// gets in after a number of tries that the lot draws (how long that takes is measured by the
// benchmarks), never kept out.
TEST_F(CrowdedSecureEndpoint, APairedPhoneWhoseAnswersTakeRoundTripsGetsInAtOnceFromItsOwnAddressAndInTheEndFromANewOne)
{
    ASSERT_NO_FATAL_FAILURE(startWithPairedPhone());
    using Outcome = aes70::testing::secure_phone::outcome;
    std::string lastAddress = "127.0.0.1";
    ASSERT_EQ(aes70::testing::secure_phone(port, lastAddress, phoneKeys, *serverPublicKey).try_once(), Outcome::got_in)
        << "the phone gets in before the crowd comes";

    aes70::testing::reconnecting_peers silent(port, aes70::testing::loopback_addresses("127.0.7.", 70), 1, {});
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return silent.get_reconnections() >= 100; }));
    struct Row
    {
        int presentingPerSecond;
        int roundTripMs;
        bool fromItsLastAddress;
    };
    const Row rows[] = {
        { 300, 0, true },
        { 300, 0, false },
        { 300, 20, true },
        { 300, 20, false },
        { 300, 50, true },
        { 300, 50, false },
        { 1000, 0, true },
        { 1000, 0, false },
        { 1000, 20, true },
        { 1000, 20, false },
        { 1000, 50, true },
        { 1000, 50, false },
    };
    constexpr auto limit = std::chrono::seconds(2);
    // From a new address only the lot bounds the tries: a hundred times the median is never met.
    constexpr auto newAddressLimit = std::chrono::seconds(30);
    std::unique_ptr<aes70::testing::arriving_peers> strangers;
    int presentingPerSecond = 0;
    int newAddresses = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.presentingPerSecond) + " presenting a second, round trips of "
            + std::to_string(row.roundTripMs) + " ms, " + (row.fromItsLastAddress ? "from" : "not from")
            + " the address it last got in from");
        if (row.presentingPerSecond != presentingPerSecond)
        {
            presentingPerSecond = row.presentingPerSecond;
            strangers.reset();
            strangers = std::make_unique<aes70::testing::arriving_peers>(port,
                aes70::testing::loopback_addresses("127.0.8.", 100), presentingPerSecond,
                aes70::testing::reconnecting_peers::upgrade_to("/" + phoneKeys.getPublicKey().toHexString()));
            // A quarter of a second's strangers have been let in.
            ASSERT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return strangers->get_answered() >= std::uint64_t(presentingPerSecond / 4); }));
        }
        const auto address = row.fromItsLastAddress ? lastAddress : "127.0.9." + std::to_string(++newAddresses);
        const aes70::testing::secure_phone phone(
            port, address, phoneKeys, *serverPublicKey, std::chrono::milliseconds(row.roundTripMs));
        const auto from = Clock::now();
        int tries = 0;
        bool gotIn = false;
        // Bounded above the limit, so that a failure shows how long it took.
        const auto bound = row.fromItsLastAddress ? 2 * limit : newAddressLimit;
        while (! gotIn && Clock::now() - from < bound)
        {
            gotIn = phone.try_once(limit) == Outcome::got_in;
            ++tries;
        }
        const auto waited = Clock::now() - from;
        EXPECT_TRUE(gotIn) << "after " << tries << " tries";
        if (row.fromItsLastAddress)
        {
            EXPECT_LE(waited, limit) << tries << " tries";
            EXPECT_EQ(tries, 1);
        }
        if (gotIn)
            lastAddress = address;
    }
}

// What a stranger who presents a phone's key sends next, in a frame as the phone's answer comes:
// nothing, the start of an answer that never ends, or an answer that no key opens.
enum class StrangersAnswer
{
    none,
    unfinished,
    garbage,
};

std::string presentation(const std::string& target, StrangersAnswer answer)
{
    auto request = aes70::testing::reconnecting_peers::upgrade_to(target);
    if (answer == StrangersAnswer::none)
        return request;
    // The stream's header, then a record as long as a challenge's, whole or only begun.
    bytes stream(aes70::secretstream::header_bytes, 0x5A);
    const auto record = aes70::secretstream::challenge_bytes + aes70::secretstream::record_overhead;
    stream.push_back(static_cast<std::uint8_t>(record >> 8));
    stream.push_back(static_cast<std::uint8_t>(record));
    stream.resize(stream.size() + (answer == StrangersAnswer::garbage ? record : record / 2), 0xA5);
    const auto frame = aes70::testing::frame(0x82, stream);
    return request.append(frame.begin(), frame.end());
}

// Others behind the paired phone's own address (a household behind one router, the same machine)
// present its key from ports of their own at a steady rate and cannot answer: they would hold
// every place that address has before it authenticates, and take each one the moment it frees.
// The phone from there, each of whose two answers takes a round trip (5 ms on a good wireless
// network, up to 300 ms on a busy one), gets in within 2 s at each of its tries, whether it
// tries again at once each time it is closed, 20 ms later or after half a second: strangers
// who hold their places until their answers are overdue never take every place its address
// has, while it answers in time no newcomer takes its place, and no stranger's answer that never
// ends or does not open keeps one from the phone.
TEST_F(CrowdedSecureEndpoint, APairedPhoneGetsInWithin2sFromItsOwnAddressWhoeverElseSharesIt)
{
    ASSERT_NO_FATAL_FAILURE(startWithPairedPhone("127.0.0.1"));
    using Outcome = aes70::testing::secure_phone::outcome;
    constexpr auto limit = std::chrono::seconds(2);
    constexpr int attempts = 5;
    struct Row
    {
        int presentingPerSecond;
        int roundTripMs;
        // How long the phone waits after a try that did not get in.
        int pauseMs = 0;
        StrangersAnswer strangers = StrangersAnswer::none;
    };
    // In order of the crowd, so that one crowd serves its rows.
    const Row rows[] = {
        { 1, 300 },
        { 30, 300 },
        { 50, 200 },
        { 100, 5 },
        { 100, 20 },
        { 100, 300 },
        { 100, 300, 500 },
        { 200, 160 },
        { 500, 300 },
        { 500, 300, 20 },
        { 500, 300, 500 },
        { 1000, 5 },
        { 1000, 20 },
        { 1000, 120 },
        { 1000, 300 },
        { 1000, 100, 20 },
        { 1000, 150, 20 },
        { 1000, 300, 20 },
        { 1000, 5, 500 },
        { 1000, 300, 500 },
        { 1000, 300, 0, StrangersAnswer::unfinished },
        { 1000, 300, 20, StrangersAnswer::unfinished },
        { 1000, 300, 0, StrangersAnswer::garbage },
    };
    std::unique_ptr<aes70::testing::arriving_peers> sharing;
    std::optional<std::pair<int, StrangersAnswer>> crowd;
    for (const auto& row : rows)
    {
        const auto presentingPerSecond = row.presentingPerSecond;
        if (crowd != std::pair(presentingPerSecond, row.strangers))
        {
            crowd = std::pair(presentingPerSecond, row.strangers);
            sharing.reset();
            // As many open at once as the endpoint lets them have, so that each comes on time.
            sharing = std::make_unique<aes70::testing::arriving_peers>(port, std::vector<std::string> { "127.0.0.1" },
                presentingPerSecond, presentation("/" + phoneKeys.getPublicKey().toHexString(), row.strangers),
                2 * libuv::tcp::connection_slots::phone_places);
            // Every place the address has is theirs, or a second's worth of them where fewer come;
            // those whose answer does not open are closed as soon as it comes. They have come for
            // as long as two answers take to fall due, so that they hold as many places as they
            // ever do.
            const auto held = std::min<std::uint64_t>(
                libuv::tcp::connection_slots::default_per_address_limit, std::uint64_t(presentingPerSecond));
            const auto arrived
                = held + std::uint64_t(presentingPerSecond) * 2 * libuv::tcp::connection_slots::answer_ms / 1000;
            ASSERT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return sharing->get_answered() >= held && sharing->get_arrived() >= arrived; }));
        }
        const aes70::testing::secure_phone phone(
            port, "127.0.0.1", phoneKeys, *serverPublicKey, std::chrono::milliseconds(row.roundTripMs));
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            const char* const answers[] = { "", ", answering without end", ", answering what no key opens" };
            SCOPED_TRACE(std::to_string(row.presentingPerSecond) + " presenting a second"
                + answers[static_cast<int>(row.strangers)] + ", round trips of " + std::to_string(row.roundTripMs)
                + " ms, trying again " + (row.pauseMs == 0 ? "at once" : std::to_string(row.pauseMs) + " ms later")
                + ", attempt " + std::to_string(attempt + 1));
            const auto from = Clock::now();
            int tries = 0;
            bool gotIn = false;
            // Bounded above the limit, so that a failure shows how long it took.
            while (! gotIn && Clock::now() - from < 3 * limit)
            {
                if (tries > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(row.pauseMs));
                gotIn = phone.try_once(limit) == Outcome::got_in;
                ++tries;
            }
            const auto waited = Clock::now() - from;
            EXPECT_TRUE(gotIn) << "after " << tries << " tries";
            EXPECT_LE(waited, limit) << tries << " tries";
            // The place the phone leaves goes to a stranger before it comes again, as it does
            // when the phone comes back later.
            const auto answered = sharing->get_answered();
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return sharing->get_answered() > answered; }));
        }
    }
}

// Where a phone got in from is kept with its pairing: at the next start the endpoint knows it
// before the phone comes. Each start, one silent connection from each of 70 addresses keeps every
// place taken and strangers present the phone's key 1,000 times a second; the phone, whose
// answers take round trips of 50 ms (which a stranger's presentations cut short from an address
// the endpoint does not know as the phone's), gets in at its first try from where it got in from
// in the run before.
TEST_F(CrowdedSecureEndpoint, TheAddressAPhoneGotInFromIsKeptWithItsPairingForTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startWithPairedPhone());
    using Outcome = aes70::testing::secure_phone::outcome;
    const std::string address = "127.0.0.1";
    ASSERT_EQ(aes70::testing::secure_phone(port, address, phoneKeys, *serverPublicKey).try_once(), Outcome::got_in);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return keptAddress() == address; }));

    constexpr int starts = 3;
    for (int start = 0; start < starts; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 2));
        ASSERT_NO_FATAL_FAILURE(restart());
        aes70::testing::reconnecting_peers silent(port, aes70::testing::loopback_addresses("127.0.7.", 70), 1, {});
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return silent.get_reconnections() >= 100; }));
        aes70::testing::arriving_peers strangers(port, aes70::testing::loopback_addresses("127.0.8.", 100), 1000,
            aes70::testing::reconnecting_peers::upgrade_to("/" + phoneKeys.getPublicKey().toHexString()));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return strangers.get_answered() >= 250; }));
        const aes70::testing::secure_phone phone(
            port, address, phoneKeys, *serverPublicKey, std::chrono::milliseconds(50));
        EXPECT_EQ(phone.try_once(), Outcome::got_in);
    }
    EXPECT_EQ(keptAddress(), address);
}

} // namespace

} // namespace aes70ServerFlowTests
