/*
 * Tests a queue that brings tasks from other threads to a libuv loop, and the secure and insecure
 * endpoints that listen on a port from a given range. The queue tests own their loop, turn it by
 * hand or on a thread, and check at the end that no handle or wake-up event is left. The endpoint
 * tests build and destroy endpoints on a loop thread and hold ports themselves to force the
 * choice. While they run, a DNS-SD service that refuses every registration replaces the current
 * one.
 */
#include "NetTestSupport.h"

#include "crypto/KeyPair.h"
#include "korvalund/oca/Endpoints.h"
#include "libuv/WorkQueue.h"
#include "zeroconf/DnsSd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace serverEndpointTests
{

namespace
{

using namespace netTestSupport;

// Counts the loop's wake-ups.
class counting_queue : public libuv::work_queue
{
public:
    using work_queue::work_queue;
    int wake_ups = 0;

protected:
    void run() override
    {
        // A plain int is enough: the test that reads it turns the loop on its own thread.
        ++wake_ups;
        work_queue::run();
    }
};

// The wake-up events the process holds open.
std::size_t open_events()
{
    // The count covers the whole process, so only the difference between two counts means
    // anything. An unreadable folder gives 0.
    std::size_t events = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:[eventfd]")
            ++events;
    return events;
}

// Declare it before the queue that uses it: the queue is then destroyed first, and this destructor
// still runs the loop so that pending close callbacks finish.
struct own_loop
{
    own_loop() { uv_loop_init(&loop); }
    ~own_loop()
    {
        // Returns once no active handle is left, so a queue still open at this point would block
        // here.
        uv_run(&loop, UV_RUN_DEFAULT);
        EXPECT_EQ(uv_loop_close(&loop), 0) << "a handle was left open";
        EXPECT_EQ(open_events(), events) << "a wake-up event was left open";
    }
    // Taken before the constructor's body sets up the loop, so the loop's own events are not part
    // of the baseline.
    const std::size_t events = open_events();
    uv_loop_t loop {};
};

TEST(WorkQueue, ABurstWakesOnceAndRunsInOrderPastAFailingTask)
{
    own_loop owner;
    counting_queue queue(owner.loop);
    std::vector<int> ran;
    EXPECT_TRUE(queue.add([&] { ran.push_back(1); }));
    // The exception must stay inside the queue; were it to leave run(), the third task would be
    // lost.
    EXPECT_TRUE(queue.add([&] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(queue.add([&] { ran.push_back(3); }));
    // One turn that does not block: all three tasks were already waiting, so a single wake-up has
    // to serve them.
    uv_run(&owner.loop, UV_RUN_NOWAIT);
    EXPECT_EQ(queue.wake_ups, 1);
    EXPECT_EQ(ran, (std::vector<int> { 1, 3 }));

    EXPECT_TRUE(queue.add([&] { ran.push_back(4); }));
    uv_run(&owner.loop, UV_RUN_NOWAIT);
    EXPECT_EQ(queue.wake_ups, 2);

    // Handed over together: one run, even behind a task already waiting.
    EXPECT_TRUE(queue.add([&] { ran.push_back(5); }));
    std::vector<libuv::work_queue::task> burst { [&] { ran.push_back(6); }, [&] { ran.push_back(7); } };
    EXPECT_TRUE(queue.add_burst(std::move(burst)));
    uv_run(&owner.loop, UV_RUN_NOWAIT);
    EXPECT_EQ(queue.wake_ups, 3);
    EXPECT_EQ(ran, (std::vector<int> { 1, 3, 4, 5, 6, 7 }));
    queue.close();
    // After close() the burst is refused as a whole, and the return value is how the caller learns
    // of it.
    EXPECT_FALSE(queue.add_burst({ [&] { ran.push_back(8); } }));
}

TEST(WorkQueue, NothingRunsOnceClosedNotEvenTheRestOfTheBatch)
{
    own_loop owner;
    libuv::work_queue queue(owner.loop);
    std::vector<int> ran;
    queue.add([&] { ran.push_back(1); });
    // All three tasks wait in the same batch, so the queue has to check for closing between tasks
    // and not only before a batch.
    queue.add([&] { queue.close(); });
    queue.add([&] { ran.push_back(3); });
    uv_run(&owner.loop, UV_RUN_NOWAIT);
    EXPECT_TRUE(queue.is_closed());
    EXPECT_FALSE(queue.add([&] { ran.push_back(4); }));
    // A second turn would run anything that the close had left behind.
    uv_run(&owner.loop, UV_RUN_NOWAIT);
    EXPECT_EQ(ran, (std::vector<int> { 1 }));
}

// Producers on four threads while the loop runs on its own: every task runs once, each
// producer's in its order, and closing from a task ends the loop.
TEST(WorkQueue, TasksFromManyThreadsRunInEachThreadsOrder)
{
    own_loop owner;
    libuv::work_queue queue(owner.loop);
    constexpr int producers = 4, each = 2000;
    // Holds the last index seen from each producer; -1 makes index 0 the first valid one.
    std::vector<int> last(producers, -1);
    // Neither this nor the counter is locked: only tasks on the loop thread touch them, and the
    // test reads them after joining that thread.
    bool in_order = true;
    int ran = 0;
    std::promise<void> all_ran;
    std::thread loop_thread([&] { uv_run(&owner.loop, UV_RUN_DEFAULT); });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < each; ++i)
                    queue.add(
                        [&, p, i]
                        {
                            // If producer 2 last ran index 4, only 5 may follow; a lost, repeated
                            // or swapped task clears the flag for good.
                            in_order = in_order && last[static_cast<std::size_t>(p)] == i - 1;
                            last[static_cast<std::size_t>(p)] = i;
                            // The counter reaches 8000 only once, which matters because setting a
                            // promise twice throws.
                            if (++ran == producers * each)
                                all_ran.set_value();
                        });
            });
    for (auto& thread : threads)
        thread.join();
    all_ran.get_future().wait();
    // Closing from a task keeps it on the loop's thread and lets uv_run return, without which the
    // join below would wait forever.
    queue.add([&] { queue.close(); });
    // Must end before the loop's owner is destroyed, as its destructor runs the same loop again.
    loop_thread.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(ran, producers * each);
}

// A port the test holds (bound, not listening is enough to keep others off it on every address).
class held_port
{
public:
    explicit held_port(std::uint16_t number = 0)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(number);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        // A failed bind is recorded and not reported, because next_free_port uses this class as a
        // probe; other users must check `bound`.
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        // With number 0 the system chooses the port, so the real one is read back.
        port = ntohs(address.sin_port);
    }
    ~held_port() { ::close(fd); }
    // A copy would close the same descriptor twice.
    held_port(const held_port&) = delete;
    held_port& operator=(const held_port&) = delete;

    int fd = -1;
    bool bound = false;
    std::uint16_t port = 0;
};

bool can_connect(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection for a listening socket, so this shows that something
    // listens, not that it accepts.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The first port above `after` that nobody holds right now.
std::uint16_t next_free_port(std::uint16_t after)
{
    // The wider counter cannot wrap round at the top of the range. Each probe is destroyed before
    // the next step or the return, so the port found is free again for the endpoint.
    for (std::uint32_t number = after + 1u; number < 65535u; ++number)
        if (held_port probe(static_cast<std::uint16_t>(number)); probe.bound)
            return static_cast<std::uint16_t>(number);
    return 0;
}

struct EndpointFixture : testing::Test
{
    ~EndpointFixture() override
    {
        // Endpoints are destroyed on the loop's thread, and only then is the earlier DNS-SD
        // service put back.
        loop.finish(
            [this]
            {
                secure.reset();
                insecure.reset();
            });
        zeroconf::setDnsSd(previous);
    }

    void open_secure(korvalund::oca::PortRange range)
    {
        // An exception thrown while the endpoint is built comes back out of run(), which the tests
        // of a full range rely on.
        loop.run(
            [&]
            {
                secure = std::make_unique<korvalund::oca::Aes70SecureEndpoint>(
                    loop.get(), [this]() -> const std::vector<std::string>& { return keys; },
                    [](std::string_view) { return std::optional<korvalund::oca::Aes70SecureEndpoint::Session> {}; },
                    range);
            });
    }

    // Fails every registration at the call, keeping the request.
    struct refusing_dns_sd : zeroconf::DnsSd
    {
        std::unique_ptr<Registration> registerService(const Request& request, Reply, std::int32_t& error) override
        {
            // The reply callback is never used, so the endpoint can learn of the refusal only from
            // the null result and the error value.
            requests.push_back(request);
            error = -65537;
            return nullptr;
        }
        std::vector<Request> requests;
    };

    std::shared_ptr<refusing_dns_sd> dns = std::make_shared<refusing_dns_sd>();
    // Initialising this member is what installs the refusing service, so `dns` has to be declared
    // before it.
    std::shared_ptr<zeroconf::DnsSd> previous = zeroconf::setDnsSd(dns);
    std::vector<std::string> keys;
    loop_thread loop;
    std::unique_ptr<korvalund::oca::Aes70SecureEndpoint> secure;
    std::unique_ptr<korvalund::oca::Aes70InsecureEndpoint> insecure;
};

TEST_F(EndpointFixture, EachEndpointTakesTheFirstFreePortOfItsRange)
{
    const held_port taken;
    ASSERT_TRUE(taken.bound);
    // If 40000 is held here and 40001 is in use elsewhere, the endpoint has to settle on 40002.
    const auto expected = next_free_port(taken.port);
    open_secure({ taken.port, static_cast<std::uint16_t>(taken.port + 200) });
    EXPECT_EQ(loop.run([&] { return secure->queryHttpPort(); }), expected);

    client peer(expected);
    peer.send(upgrade_request("/" + std::string(64, 'a')));
    EXPECT_EQ(peer.read_head().substr(0, 22), "HTTP/1.1 404 Not Found") << "no key is authorised";

    // Closing stops new connections; the open one stays.
    loop.run([&] { secure->close(); });
    peer.send(upgrade_request("/" + std::string(64, 'a')));
    EXPECT_NE(peer.read_head().find("HTTP/1.1 404 Not Found"), std::string::npos);
    EXPECT_FALSE(can_connect(expected)) << "nothing listens any more";
}

TEST_F(EndpointFixture, ARangeWithoutAFreePortFailsWithItsName)
{
    const held_port taken;
    ASSERT_TRUE(taken.bound);
    try
    {
        // Both ends belong to the range, so equal ends leave a single candidate, the one held
        // above.
        open_secure({ taken.port, taken.port });
        FAIL() << "no port was free";
    }
    catch (const std::runtime_error& e)
    {
        const auto port = std::to_string(taken.port);
        EXPECT_EQ(std::string(e.what()),
            "[OCA Server - Secure Endpoint] Failed to open port in range [" + port + ", " + port + "]");
    }
    EXPECT_THROW(loop.run(
                     [&]
                     {
                         insecure = std::make_unique<korvalund::oca::Aes70InsecureEndpoint>(loop.get(),
                             korvalund::crypto::KeyPair().getPublicKey(), 1, nullptr,
                             korvalund::oca::PortRange { taken.port, taken.port });
                     }),
        std::runtime_error);
}

TEST_F(EndpointFixture, TheInsecureEndpointAdvertisesItselfAndReportsTheOutcome)
{
    const korvalund::crypto::KeyPair server;
    std::promise<zeroconf::RegistrationOutcome> outcome;
    const held_port below;
    loop.run(
        [&]
        {
            insecure = std::make_unique<korvalund::oca::Aes70InsecureEndpoint>(
                loop.get(), server.getPublicKey(), 4321,
                [&](const zeroconf::RegistrationOutcome& result) { outcome.set_value(result); },
                korvalund::oca::PortRange { below.port, static_cast<std::uint16_t>(below.port + 200) });
        });
    // Waits for the report, so the request has been recorded by the time it is examined.
    const auto reported = outcome.get_future().get();
    ASSERT_FALSE(reported.has_value());
    EXPECT_EQ(reported.error().role, "oca-authentication-endpoint");
    EXPECT_EQ(reported.error().code, -65537);

    ASSERT_EQ(dns->requests.size(), 1u);
    const auto& request = dns->requests[0];
    const auto key = server.getPublicKey().toHexString();
    // The name carries the first 12 hexadecimal digits of the key, which is 6 of its bytes.
    EXPECT_EQ(request.name, "kd2-" + key.substr(0, 12));
    EXPECT_EQ(request.registrationType, "_ocaws._tcp");
    // The start of the range is held, so the advertised port has to be the one really bound.
    EXPECT_EQ(request.port, loop.run([&] { return insecure->queryHttpPort(); }));
    // The secure port is the number passed in above, written as text; nothing has to listen on it.
    EXPECT_EQ(request.txtRecords,
        (std::map<std::string, std::string> { { "version", "2" }, { "publicKey", key }, { "securePort", "4321" } }));

    // Any target upgrades on the insecure endpoint.
    client peer(request.port);
    peer.send(upgrade_request("/anything"));
    EXPECT_EQ(peer.read_head().substr(0, 32), "HTTP/1.1 101 SwitchingProtocols\r");
}

} // namespace

} // namespace serverEndpointTests
