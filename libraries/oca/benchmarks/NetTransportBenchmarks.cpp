// What the network thread does per command, through a real loopback WebSocket into the OCP.1
// device, what idle connections with a keep-alive cost it, and how long a paired phone waits for
// a place while hostile peers keep the endpoint's taken.
#include "aes70/DeviceImpl.h"
#include "aes70/testing/ArrivingPeers.h"
#include "aes70/testing/ClientFrame.h"
#include "aes70/testing/LoopbackAddresses.h"
#include "aes70/testing/ReconnectingPeers.h"
#include "aes70/testing/SecurePhone.h"
#include "crypto/KeyPair.h"
#include "libuv/TcpPort.h"
#include "static_http/HttpConnection.h"
#include "static_http/WebSocketUpgrade.h"
#include "websocket/WebSocketConnection.h"

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

using bytes = std::vector<std::uint8_t>;

using policy_maker = std::function<std::shared_ptr<static_http::upgrade_policy>(aes70::device::device&)>;

std::shared_ptr<static_http::upgrade_policy> make_insecure_policy(aes70::device::device& device)
{
    return std::make_shared<static_http::websocket_upgrade>(device);
}

// The server's event loop on its own thread, with one endpoint on it: of the insecure kind
// unless told otherwise. A second endpoint, of its own device and places, may share the loop.
class server
{
public:
    explicit server(const policy_maker& make_policy = make_insecure_policy, const policy_maker& make_second = {})
    {
        uv_loop_init(&loop);
        uv_async_init(&loop, &wake, [](uv_async_t* handle) { static_cast<server*>(handle->data)->run_posted(); });
        wake.data = this;
        thread = std::thread([this] { uv_run(&loop, UV_RUN_DEFAULT); });
        port_number = post([&] { return first.open(loop, make_policy); });
        if (make_second)
            second_port_number = post([&] { return second.open(loop, make_second); });
    }
    ~server()
    {
        post(
            [this]
            {
                first.listener.reset();
                second.listener.reset();
                libuv::tcp::connection::close_all(loop);
                uv_close(reinterpret_cast<uv_handle_t*>(&wake), nullptr);
                return 0;
            });
        thread.join();
        uv_loop_close(&loop);
    }

    template <class F>
    auto post(F function) -> decltype(function())
    {
        std::packaged_task<decltype(function())()> task(std::move(function));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex);
            queue.emplace_back([&task] { task(); });
        }
        uv_async_send(&wake);
        return result.get();
    }

    // Whether every place of the endpoint is taken.
    bool is_full()
    {
        return post([this] { return first.slots->get_open() == first.slots->get_limit(); });
    }

    // The processor time the loop's thread has taken so far, in seconds.
    double loop_seconds()
    {
        return post(
            []
            {
                timespec now {};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
                return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
            });
    }

    // The connections open on the first endpoint's places and on those its phones' addresses share.
    std::size_t get_open()
    {
        return post([this] { return first.slots->get_open() + first.slots->get_open_phone_places(); });
    }

    const std::shared_ptr<libuv::tcp::connection_slots>& get_slots() const noexcept { return first.slots; }

    std::uint16_t port_number = 0;
    std::uint16_t second_port_number = 0;

private:
    void run_posted()
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex);
            work.swap(queue);
        }
        for (auto& f : work)
            f();
    }

    struct endpoint
    {
        std::uint16_t open(uv_loop_t& loop, const policy_maker& make_policy)
        {
            http = std::make_unique<static_http::server>(loop, make_policy(device));
            listener = std::make_unique<libuv::tcp::port>(
                loop, [this](auto socket, auto slot) { http->accept(std::move(socket), std::move(slot)); }, slots);
            listener->listen(0, "127.0.0.1");
            return listener->get_bound_port();
        }

        aes70::dynamic_device::device_impl device;
        std::unique_ptr<static_http::server> http;
        const std::shared_ptr<libuv::tcp::connection_slots> slots
            = std::make_shared<libuv::tcp::connection_slots>(libuv::tcp::port::default_connection_limit);
        std::unique_ptr<libuv::tcp::port> listener;
    };

    uv_loop_t loop {};
    uv_async_t wake {};
    std::thread thread;
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    endpoint first;
    endpoint second;
};

// A loopback socket connected to the port, from `local` when given (127.0.0.2 and up stand for
// other machines); -1 when it cannot connect.
int connect_to(std::uint16_t port, const char* local = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (local != nullptr)
    {
        sockaddr_in from {};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, local, &from.sin_addr);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0)
        {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

class websocket_client
{
public:
    explicit websocket_client(std::uint16_t port, const char* local = nullptr, const std::string& target = "/")
    {
        fd = connect_to(port, local);
        ok = fd >= 0 && upgrade(target);
    }
    ~websocket_client()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Sends one binary frame.
    bool send_frame(const bytes& payload)
    {
        const auto frame = aes70::testing::frame(0x82, payload);
        return ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    }

    bytes read(std::size_t count)
    {
        bytes out(count);
        std::size_t have = 0;
        while (have < count)
        {
            const auto n = ::recv(fd, out.data() + have, count - have, 0);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        out.resize(have);
        return out;
    }

    // The payload of the next server frame.
    bytes read_frame()
    {
        const auto head = read(2);
        if (head.size() < 2)
            return {};
        std::size_t length = head[1] & 0x7F;
        if (length == 126)
        {
            const auto extended = read(2);
            length = extended.size() == 2 ? (std::size_t { extended[0] } << 8) | extended[1] : 0;
        }
        return read(length);
    }

    int fd_of() const noexcept { return fd; }

    bool ok = false;

private:
    // Whether the server answered the upgrade; a refused connection is closed before it reads.
    bool upgrade(const std::string& target)
    {
        const std::string request = "GET " + target
            + " HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
        return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())
            && read(static_http::switching_protocols_size).size() == static_http::switching_protocols_size;
    }

    int fd = -1;
};

void put16(bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put32(bytes& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v));
}

// One PDU of `count` commands that ask the root block for a property (its class identification).
bytes get_commands(std::uint16_t count)
{
    bytes messages;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        put32(messages, 17);
        put32(messages, i + 1u);
        put32(messages, 100);
        put16(messages, 1);
        put16(messages, 1);
        messages.push_back(0);
    }
    bytes pdu { 0x3B };
    put16(pdu, 1);
    put32(pdu, static_cast<std::uint32_t>(9 + messages.size()));
    pdu.push_back(1);
    put16(pdu, count);
    pdu.insert(pdu.end(), messages.begin(), messages.end());
    return pdu;
}

void BM_GetCommandsInBatchesOfTen(benchmark::State& state)
{
    const std::string instance = "BM_GetCommandsInBatchesOfTen";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    server endpoint;
    websocket_client client(endpoint.port_number);
    if (! client.ok)
    {
        testsupport::failBeforeTheLoop(state, instance, "the upgrade failed");
        return;
    }
    const auto batch = get_commands(10);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        client.send_frame(batch);
        // One read's answers leave as one PDU in one frame.
        const auto answer = client.read_frame();
        if (answer.size() < 10 || answer[0] != 0x3B || answer[8] != 0 || answer[9] != 10)
        {
            testsupport::failBenchmark(state, instance, "the batch was not answered in one PDU");
            break;
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations() * 10);
    if (static_cast<double>(state.iterations()) * 10 / seconds < 20'000)
        testsupport::failBenchmark(state, instance, "fewer than 20,000 commands answered per second");
}
// A fixed count, so that every call is a measured run. Given a minimum time instead, the library
// first sizes the run with calls of 1, 10, 100… iterations, each judged by the check above: one
// cold round trip alone fails it, and that failed call becomes the first repetition, which fails
// every later one.
BENCHMARK(BM_GetCommandsInBatchesOfTen)->UseRealTime()->Iterations(20'000);

// The whole process's processor time while 64 connections sit idle with a 5 s keep-alive (the
// server writes one every 5 s and watches for the peers'), over a window of 6 s.
void BM_SixtyFourIdleConnectionsWithKeepAlive(benchmark::State& state)
{
    const std::string instance = "BM_SixtyFourIdleConnectionsWithKeepAlive";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    server endpoint;
    std::vector<std::unique_ptr<websocket_client>> clients;
    bytes keepalive { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 5 };
    // 64 phones are 64 machines: one address may hold no more than 8 connections that have not
    // authenticated, and on this endpoint none does.
    for (int i = 0; i < 64; ++i)
    {
        const auto address = "127.0.0." + std::to_string(2 + i);
        clients.push_back(std::make_unique<websocket_client>(endpoint.port_number, address.c_str()));
        if (! clients.back()->ok || ! clients.back()->send_frame(keepalive))
        {
            testsupport::failBeforeTheLoop(state, instance, "a connection failed");
            return;
        }
        clients.back()->read_frame();
    }
    double share = 0;
    for (auto _ : state)
    {
        timespec before {}, after {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
        const auto start = std::chrono::steady_clock::now();
        // Idle is what is measured: this thread waits and the loop thread runs its timers.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
        const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto cpu = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
        share = cpu / wall;
    }
    state.counters["core_share"] = share;
    if (share >= 0.01)
        testsupport::failBenchmark(state, instance, "64 idle connections cost 1 % of a core or more");
}
BENCHMARK(BM_SixtyFourIdleConnectionsWithKeepAlive)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

const std::string paired_key(64, 'a');

// The secure endpoint's policy for one paired phone: only "/" and its key upgrade. A phone taken
// as `proven` counts as authenticated at once, as if it had passed its challenge.
class paired_phone_upgrade : public static_http::secure_upgrade
{
public:
    explicit paired_phone_upgrade(aes70::device::device& device, bool proven = false)
        : device(device)
        , proven(proven)
    {
    }

private:
    bool is_authorised(std::string_view key) override { return key == paired_key; }
    void upgrade_authorised(
        libuv::tcp::connection& from, std::string_view, const std::uint8_t* first, const std::uint8_t* last) override
    {
        auto upgraded = websocket::connection::upgrade<websocket::connection>(from, first, last, device);
        if (upgraded && proven)
            upgraded->get_tcp().mark_authenticated();
    }

    aes70::device::device& device;
    bool proven;
};

// A peer that opens a request head and never finishes it.
struct trickling_peer
{
    trickling_peer(std::uint16_t port, const std::string& local, bool by_lines)
        : fd(connect_to(port, local.c_str()))
        , by_lines(by_lines)
    {
        trickle();
    }
    ~trickling_peer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    trickling_peer(const trickling_peer&) = delete;
    trickling_peer& operator=(const trickling_peer&) = delete;

    // The next byte of the head, or its next header line; a closed socket takes nothing.
    void trickle()
    {
        static const std::string head = "GET / HTTP/1.1\r\nX-Long: " + std::string(8000, 'a');
        const std::string piece
            = by_lines ? (sent == 0 ? "GET / HTTP/1.1\r\n" : "X-A: 1\r\n") : head.substr(sent % head.size(), 1);
        if (fd >= 0 && ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0)
            ++sent;
    }

    int fd;
    bool by_lines;
    std::size_t sent = 0;
};

// Waits until the condition holds, for at most 10 s; whether it did.
template <class Condition>
bool wait_until(Condition condition)
{
    const auto from = std::chrono::steady_clock::now();
    while (! condition() && std::chrono::steady_clock::now() - from < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// A paired phone's wait for the secure endpoint while hostile peers keep every place taken: 70
// that trickle request heads that never end, a byte or a line at a time (58 from addresses of
// their own and 12 from one address, of which that address's limit admits 8); 12 addresses
// with 8 half-finished requests each (96 against 64 places); 8 addresses with 8 connections
// each that upgrade with the paired phone's key (it travels in the clear) and never prove it;
// or one silent connection from each of 70 addresses while strangers present the phone's key
// at a steady rate (the second argument, new connections a second, each from the next of 100
// addresses of their own) and never answer the challenge. Those of the last three connect again
// the moment they are closed. The phone, trying every 50 ms from the moment every place is
// taken, gets in within 2 s whatever they do: in the last case it runs the whole challenge with
// its secret, answering each of the server's records a round trip later (the third argument, in
// ms: 5 on a good wireless network, 20 to 50 on a busy one), from an address the endpoint does
// not know as its own, where the lot of long stays draws how many tries it needs: its wait is
// the median of five such waits, each from an address of its own. Then it tries 20 times more at
// once from the address it got in from last, none of which may be closed before it gets in.
void BM_PairedPhoneWaitAmongSeventyHostilePeers(benchmark::State& state)
{
    const auto instance = "BM_PairedPhoneWaitAmongSeventyHostilePeers/" + std::to_string(state.range(0)) + "/"
        + std::to_string(state.range(1)) + "/" + std::to_string(state.range(2));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    constexpr auto retry = std::chrono::milliseconds(50);
    constexpr auto limit = std::chrono::seconds(2);
    constexpr int quick_retries = 20;
    constexpr int drawn_waits = 5;
    // The time the phone needs to answer the challenge is what strangers can try to cut short.
    const auto round_trip = std::chrono::milliseconds(state.range(2));
    const auto kind = state.range(0);
    const auto presenting_per_second = state.range(1);
    const bool challenged = kind == 3;
    const char* const labels[]
        = { "70 trickling", "96 reconnecting from 12 addresses", "64 presenting the phone's key from 8 addresses" };
    state.SetLabel(challenged
            ? "70 silent, strangers presenting the phone's key " + std::to_string(presenting_per_second)
                + " a second, round trips of " + std::to_string(round_trip.count()) + " ms"
            : labels[kind]);
    const korvalund::crypto::KeyPair server_keys, phone_keys;
    const std::vector<std::string> authorised { phone_keys.getPublicKey().toHexString() };
    const auto make_policy = challenged
        ? policy_maker(
            [&](aes70::device::device& device)
            {
                return aes70::testing::make_secure_policy(
                    device, server_keys, [&]() -> const std::vector<std::string>& { return authorised; });
            })
        : policy_maker([](aes70::device::device& device) { return std::make_shared<paired_phone_upgrade>(device); });
    double waited_s = 0;
    int closed_retries = 0;
    for (auto _ : state)
    {
        server endpoint(make_policy);
        std::vector<std::unique_ptr<trickling_peer>> trickling;
        std::unique_ptr<aes70::testing::reconnecting_peers> reconnecting_peers;
        std::unique_ptr<aes70::testing::arriving_peers> presenting;
        if (kind == 0)
        {
            for (int i = 0; i < 12; ++i)
                trickling.push_back(std::make_unique<trickling_peer>(endpoint.port_number, "127.0.1.2", false));
            for (int i = 0; i < 58; ++i)
                trickling.push_back(std::make_unique<trickling_peer>(
                    endpoint.port_number, "127.0.0." + std::to_string(2 + i), i % 4 == 0));
        }
        else if (kind == 1)
            reconnecting_peers = std::make_unique<aes70::testing::reconnecting_peers>(endpoint.port_number,
                aes70::testing::loopback_addresses("127.0.3.", 12), 8,
                std::string(aes70::testing::reconnecting_peers::unfinished_head));
        else if (kind == 2)
            reconnecting_peers = std::make_unique<aes70::testing::reconnecting_peers>(endpoint.port_number,
                aes70::testing::loopback_addresses("127.0.5.", 8), 8,
                aes70::testing::reconnecting_peers::upgrade_to("/" + paired_key));
        else
            reconnecting_peers = std::make_unique<aes70::testing::reconnecting_peers>(
                endpoint.port_number, aes70::testing::loopback_addresses("127.0.7.", 70), 1, std::string());
        // Those that present the key hold their places only once upgraded.
        if (! wait_until([&] { return endpoint.is_full() && (kind != 2 || reconnecting_peers->get_answered() >= 64); }))
        {
            testsupport::failBenchmark(state, instance, "the hostile peers did not take every place");
            return;
        }
        std::optional<aes70::testing::secure_phone> phone;
        const auto phone_from = [&](int address)
        {
            phone.emplace(endpoint.port_number, "127.0.9." + std::to_string(address), phone_keys,
                server_keys.getPublicKey(), round_trip);
        };
        phone_from(1);
        if (challenged)
        {
            presenting = std::make_unique<aes70::testing::arriving_peers>(endpoint.port_number,
                aes70::testing::loopback_addresses("127.0.8.", 100), static_cast<double>(presenting_per_second),
                aes70::testing::reconnecting_peers::upgrade_to(phone->get_target()));
            // A quarter of a second's strangers were let in before the phone comes.
            if (! wait_until([&] { return presenting->get_answered() >= std::uint64_t(presenting_per_second / 4); }))
            {
                testsupport::failBenchmark(state, instance, "the strangers presenting the key were not let in");
                return;
            }
        }
        const auto gets_in = [&]
        {
            if (challenged)
                return phone->try_once() == aes70::testing::secure_phone::outcome::got_in;
            return websocket_client(endpoint.port_number, "127.0.0.1", "/" + paired_key).ok;
        };
        std::vector<double> waits;
        for (int drawn = 0; drawn < (challenged ? drawn_waits : 1); ++drawn)
        {
            if (drawn > 0)
                phone_from(drawn + 1);
            const auto started = std::chrono::steady_clock::now();
            std::optional<std::chrono::steady_clock::duration> waited;
            while (! waited && std::chrono::steady_clock::now() - started < 10 * limit)
            {
                if (gets_in())
                    waited = std::chrono::steady_clock::now() - started;
                else
                {
                    // The phone's own pace of retrying, not a wait for the server.
                    std::this_thread::sleep_for(retry);
                    for (auto& peer : trickling)
                        peer->trickle();
                }
            }
            if (! waited)
            {
                testsupport::failBenchmark(state, instance, "the paired phone got no place within 20 s");
                return;
            }
            waits.push_back(std::chrono::duration<double>(*waited).count());
        }
        std::sort(waits.begin(), waits.end());
        waited_s = waits[waits.size() / 2];
        state.SetIterationTime(waited_s);
        for (int i = 0; challenged && i < quick_retries; ++i)
            closed_retries += gets_in() ? 0 : 1;
    }
    state.counters["wait_s"] = waited_s;
    state.counters["wait_sBudget"] = std::chrono::duration<double>(limit).count();
    if (! challenged && waited_s > std::chrono::duration<double>(limit).count())
        testsupport::failBenchmark(state, instance, "the paired phone waited longer than 2 s for a place");
    if (challenged)
    {
        state.counters["closed_retries"] = closed_retries;
        state.counters["closed_retriesBudget"] = 0;
    }
}
BENCHMARK(BM_PairedPhoneWaitAmongSeventyHostilePeers)
    ->Args({ 0, 0, 0 })
    ->Args({ 1, 0, 0 })
    ->Args({ 2, 0, 0 })
    ->Args({ 3, 100, 5 })
    ->Args({ 3, 300, 5 })
    ->Args({ 3, 1000, 5 })
    ->Args({ 3, 300, 50 })
    ->Args({ 3, 1000, 20 })
    ->Args({ 3, 1000, 50 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One silent connection from each of many addresses (the argument: 70, and more than the endpoint
// remembered before), opened again the moment it is closed, so that the endpoint turns an address
// away many thousand times a second and the crowd's reopenings wait in the listen queue. A phone
// from 127.0.0.1, closed once among them, comes back a second and a half after each of its
// visits and asks (the upgrade): each visit must be answered within a second of its connect,
// which needs a place in the listen queue, its turn to be accepted, and a place among the crowd's
// churn until it is read, however many addresses the crowd has.
void BM_PatientPhoneKeepsItsPlaceAmongAnAddressCrowd(benchmark::State& state)
{
    const auto addresses = static_cast<int>(state.range(0));
    const auto instance = "BM_PatientPhoneKeepsItsPlaceAmongAnAddressCrowd/" + std::to_string(addresses);
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    using clock = std::chrono::steady_clock;
    constexpr auto pause = std::chrono::milliseconds(1500);
    constexpr auto patience = std::chrono::milliseconds(1000);
    constexpr int visits = 5;
    state.SetLabel(std::to_string(addresses) + " addresses, each with a silent connection opened again when closed");
    int unanswered_visits = 0;
    double longest_wait_ms = 0;
    double turned_away_per_second = 0;
    // A connection from the phone's address, or -1 when none was made within the patience (its
    // SYN dropped while the listen queue is full, say).
    const auto connect_in_patience = [&](std::uint16_t port_number)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Bounds a blocking connect on Linux.
        const timeval bound { 1, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_number);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    // Waits until the deadline for the socket to be readable.
    const auto readable_by = [](int fd, clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd polled { fd, POLLIN, 0 };
        return left > 0 && ::poll(&polled, 1, static_cast<int>(left)) > 0;
    };
    for (auto _ : state)
    {
        server endpoint;
        std::vector<std::string> crowd_addresses;
        for (int i = 0; i < addresses; ++i)
            crowd_addresses.push_back("127.1." + std::to_string(i / 250) + "." + std::to_string(2 + i % 250));
        aes70::testing::reconnecting_peers crowd(endpoint.port_number, crowd_addresses, 1, std::string());
        if (! wait_until([&] { return crowd.get_reconnections() >= std::uint64_t(addresses); }))
        {
            testsupport::failBenchmark(state, instance, "the crowd did not take every place");
            return;
        }
        // A first connection that says nothing is closed for the crowd (or never gets one): the
        // endpoint knows the phone no better than a stranger until it has been turned away once.
        const int first = connect_in_patience(endpoint.port_number);
        std::uint8_t byte = 0;
        const bool turned_away
            = first < 0 || (readable_by(first, clock::now() + patience) && ::recv(first, &byte, 1, 0) <= 0);
        if (first >= 0)
            ::close(first);
        if (! turned_away)
        {
            testsupport::failBenchmark(state, instance, "the phone's first connection was never closed for the crowd");
            return;
        }
        const auto from = clock::now();
        const auto reconnections = crowd.get_reconnections();
        const auto request = aes70::testing::reconnecting_peers::upgrade_to("/");
        for (int visit = 0; visit < visits; ++visit)
        {
            // The phone's own pause, not a wait for the server.
            std::this_thread::sleep_for(pause);
            const auto asked = clock::now();
            const int fd = connect_in_patience(endpoint.port_number);
            const bool answered = fd >= 0
                && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())
                && readable_by(fd, asked + patience) && ::recv(fd, &byte, 1, 0) == 1;
            if (answered)
                longest_wait_ms = std::max(
                    longest_wait_ms, std::chrono::duration<double, std::milli>(clock::now() - asked).count());
            unanswered_visits += answered ? 0 : 1;
            if (fd >= 0)
                ::close(fd);
        }
        turned_away_per_second = static_cast<double>(crowd.get_reconnections() - reconnections)
            / std::chrono::duration<double>(clock::now() - from).count();
    }
    state.counters["turned_away_per_s"] = turned_away_per_second;
    state.counters["longest_wait_ms"] = longest_wait_ms;
    state.counters["unanswered_visits"] = unanswered_visits;
    state.counters["unanswered_visitsBudget"] = 0;
}
BENCHMARK(BM_PatientPhoneKeepsItsPlaceAmongAnAddressCrowd)
    ->Arg(70)
    ->Arg(1100)
    ->Arg(1500)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Unauthenticated connections of the pairing endpoint, 8 from each of 8 addresses, that first ask
// for a long keep-alive (which lifts the message time-out), then send commands in one endless
// binary message as fast as the server takes them, reading every answer.
class streaming_crowd
{
public:
    explicit streaming_crowd(std::uint16_t port)
    {
        for (int address = 0; address < 8; ++address)
            threads.emplace_back(
                [this, port, address]
                {
                    const auto local = "127.0.6." + std::to_string(2 + address);
                    std::vector<std::unique_ptr<websocket_client>> peers;
                    for (int i = 0; i < 8; ++i)
                        peers.push_back(std::make_unique<websocket_client>(port, local.c_str()));
                    run(peers);
                });
    }
    ~streaming_crowd()
    {
        stopping = true;
        for (auto& each : threads)
            each.join();
    }
    streaming_crowd(const streaming_crowd&) = delete;
    streaming_crowd& operator=(const streaming_crowd&) = delete;

    std::uint64_t get_answered_bytes() const noexcept { return answered.load(); }
    int get_connected() const noexcept { return connected.load(); }

private:
    void run(std::vector<std::unique_ptr<websocket_client>>& peers)
    {
        // A keep-alive of 65,535 s, then the head of a binary message longer than anything sent.
        const bytes keepalive { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0xFF, 0xFF };
        const bytes endless_head { 0x82, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0 };
        bytes commands;
        for (int i = 0; i < 32; ++i)
        {
            const auto pdu = get_commands(10);
            commands.insert(commands.end(), pdu.begin(), pdu.end());
        }
        std::vector<pollfd> polled;
        for (auto& peer : peers)
        {
            if (! peer->ok || ! peer->send_frame(keepalive))
                continue;
            peer->read_frame();
            ::send(peer->fd_of(), endless_head.data(), endless_head.size(), MSG_NOSIGNAL);
            const int flags = ::fcntl(peer->fd_of(), F_GETFL);
            ::fcntl(peer->fd_of(), F_SETFL, flags | O_NONBLOCK);
            polled.push_back({ peer->fd_of(), POLLIN | POLLOUT, 0 });
            ++connected;
        }
        std::vector<std::size_t> offsets(polled.size(), 0);
        std::uint8_t sink[65536];
        while (! stopping)
        {
            if (::poll(polled.data(), polled.size(), 10) <= 0)
                continue;
            for (std::size_t i = 0; i < polled.size(); ++i)
            {
                if ((polled[i].revents & POLLIN) != 0)
                    for (ssize_t n = 0; (n = ::recv(polled[i].fd, sink, sizeof(sink), 0)) > 0;)
                        answered += static_cast<std::uint64_t>(n);
                if ((polled[i].revents & POLLOUT) != 0)
                {
                    const auto sent = ::send(polled[i].fd, commands.data() + offsets[i], commands.size() - offsets[i],
                        MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0)
                        offsets[i] = (offsets[i] + static_cast<std::size_t>(sent)) % commands.size();
                }
            }
        }
    }

    std::atomic<bool> stopping { false };
    std::atomic<std::uint64_t> answered { 0 };
    std::atomic<int> connected { 0 };
    std::vector<std::thread> threads;
};

// The process's resident memory in bytes.
std::size_t resident_bytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (file != nullptr)
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The milliseconds of each of `count` round trips of one command on the phone's connection, sorted;
// fewer when they take more than 15 s together.
std::vector<double> round_trips(websocket_client& phone, int count)
{
    const auto command = get_commands(1);
    std::vector<double> times;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (int i = 0; i < count && std::chrono::steady_clock::now() < until; ++i)
    {
        const auto sent = std::chrono::steady_clock::now();
        if (! phone.send_frame(command) || phone.read_frame().empty())
            return {};
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
    }
    std::sort(times.begin(), times.end());
    return times;
}

double percentile(const std::vector<double>& sorted, double share)
{
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
}

// A paired phone's connection and reads on the secure endpoint, idle and then while 64
// unauthenticated connections of the pairing endpoint on the same loop stream commands at it and
// read every answer. A turn of the loop reads only a small share from each unauthenticated
// connection, so the phone keeps its latency within a few milliseconds; what the crowd made the
// process hold stays within 16 MiB (at most a read block and the bounded output of each of the 64
// places), and no more than 4 MiB of it is kept once the crowd has gone.
void BM_PairedPhoneReadsWhileSixtyFourUnauthenticatedPeersStreamCommands(benchmark::State& state)
{
    const std::string instance = "BM_PairedPhoneReadsWhileSixtyFourUnauthenticatedPeersStreamCommands";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    // As in the application: the crowd closes its sockets while answers to it are on their way.
    std::signal(SIGPIPE, SIG_IGN);
    constexpr int reads = 400;
    double idle_p50 = 0, crowd_p50 = 0, crowd_p95 = 0, connect_ms = 0;
    double held_mib = 0, kept_mib = 0;
    for (auto _ : state)
    {
        server endpoints(make_insecure_policy,
            [](aes70::device::device& device) { return std::make_shared<paired_phone_upgrade>(device, true); });
        const auto secure = endpoints.second_port_number;
        {
            websocket_client phone(secure, "127.0.0.1", "/" + paired_key);
            const auto idle = round_trips(phone, reads);
            if (idle.empty())
            {
                testsupport::failBenchmark(state, instance, "the phone was not answered while idle");
                return;
            }
            idle_p50 = percentile(idle, 0.5);
        }
        const auto before = resident_bytes();
        std::size_t peak = before;
        {
            streaming_crowd crowd(endpoints.port_number);
            const auto started = std::chrono::steady_clock::now();
            while (crowd.get_connected() < 64 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto answered_before = crowd.get_answered_bytes();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            if (crowd.get_connected() < 64 || crowd.get_answered_bytes() == answered_before)
            {
                testsupport::failBenchmark(state, instance, "the crowd did not stream");
                return;
            }
            const auto connecting = std::chrono::steady_clock::now();
            websocket_client phone(secure, "127.0.0.1", "/" + paired_key);
            connect_ms
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - connecting).count();
            const auto busy = round_trips(phone, reads);
            peak = std::max(peak, resident_bytes());
            if (busy.empty())
            {
                testsupport::failBenchmark(state, instance, "the phone was not answered among the crowd");
                return;
            }
            crowd_p50 = percentile(busy, 0.5);
            crowd_p95 = percentile(busy, 0.95);
        }
        // The crowd has closed its sockets: the server sees them go within a few turns.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        held_mib = static_cast<double>(peak - before) / (1 << 20);
        kept_mib = static_cast<double>(std::max(resident_bytes(), before) - before) / (1 << 20);
        state.SetIterationTime(crowd_p50 / 1000);
    }
    state.counters["idle_p50_ms"] = idle_p50;
    state.counters["crowd_p50_ms"] = crowd_p50;
    state.counters["crowd_p95_ms"] = crowd_p95;
    state.counters["connect_ms"] = connect_ms;
    state.counters["held_MiB"] = held_mib;
    state.counters["kept_MiB"] = kept_mib;
    // A phone's read over loopback takes well under a millisecond idle, and about a millisecond
    // among the crowd (a turn of the loop that reads a small share of each of the 64); the limits
    // leave room for a busy machine. Before the share, reads took 770 ms and more.
    const auto figures = fmt::format(": idle p50 {:.3f} ms, with the crowd p50 {:.3f} ms, p95 {:.3f} ms, connection "
                                     "{:.1f} ms, held {:.1f} MiB, kept {:.1f} MiB",
        idle_p50, crowd_p50, crowd_p95, connect_ms, held_mib, kept_mib);
    if (crowd_p50 > 5 || crowd_p95 > 20)
        testsupport::failBenchmark(state, instance, "the crowd slowed the paired phone's reads" + figures);
    else if (connect_ms > 250)
        testsupport::failBenchmark(state, instance, "the crowd slowed the paired phone's connection" + figures);
    else if (held_mib > 16 || kept_mib > 4)
        testsupport::failBenchmark(state, instance, "the crowd made the process hold too much memory" + figures);
}
BENCHMARK(BM_PairedPhoneReadsWhileSixtyFourUnauthenticatedPeersStreamCommands)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Strangers behind a paired phone's own address (the same machine) present its key at a steady
// rate (the argument, a second) and never answer the challenge, each holding its place until its
// answer is overdue and a newcomer takes it. What they cost: the places they hold, the process's
// resident memory per place, and the share of a core the loop's thread spends on them. The phone,
// each of whose answers takes a round trip of 300 ms, comes from its address five times, each
// after a stranger took the place it left, and must get in within 2 s each time.
void BM_StrangersPresentAPhonesKeyFromItsOwnAddress(benchmark::State& state)
{
    const auto presenting_per_second = state.range(0);
    const auto instance = "BM_StrangersPresentAPhonesKeyFromItsOwnAddress/" + std::to_string(presenting_per_second);
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    using clock = std::chrono::steady_clock;
    constexpr auto limit = std::chrono::seconds(2);
    constexpr int visits = 5;
    state.SetLabel(std::to_string(presenting_per_second) + " a second from the phone's address, never answering");
    const korvalund::crypto::KeyPair server_keys, phone_keys;
    const std::vector<std::string> authorised { phone_keys.getPublicKey().toHexString() };
    const auto make_policy = [&](aes70::device::device& device)
    {
        return aes70::testing::make_secure_policy(
            device, server_keys, [&]() -> const std::vector<std::string>& { return authorised; });
    };
    double longest_wait_s = 0, held_kib_per_place = 0, loop_share = 0;
    std::size_t most_open = 0;
    for (auto _ : state)
    {
        server endpoint(make_policy);
        endpoint.post(
            [&]
            {
                endpoint.get_slots()->remember_phone_address(authorised.front(), "127.0.0.1");
                return 0;
            });
        const aes70::testing::secure_phone phone(
            endpoint.port_number, "127.0.0.1", phone_keys, server_keys.getPublicKey(), std::chrono::milliseconds(300));
        const auto before = resident_bytes();
        std::size_t peak = before;
        aes70::testing::arriving_peers strangers(endpoint.port_number, { "127.0.0.1" },
            static_cast<double>(presenting_per_second),
            aes70::testing::reconnecting_peers::upgrade_to(phone.get_target()),
            2 * endpoint.get_slots()->get_most_open());
        // As long as two answers take to fall due: they hold as many places as they ever do.
        const auto arrived = std::uint64_t(presenting_per_second) * 2 * libuv::tcp::connection_slots::answer_ms / 1000;
        if (! wait_until([&] { return strangers.get_arrived() >= arrived; }))
        {
            testsupport::failBenchmark(state, instance, "the strangers did not come");
            return;
        }
        const auto loop_before = endpoint.loop_seconds();
        const auto from = clock::now();
        for (int visit = 0; visit < visits; ++visit)
        {
            const auto asked = clock::now();
            if (phone.try_once(limit) != aes70::testing::secure_phone::outcome::got_in)
            {
                testsupport::failBenchmark(state, instance, "the phone did not get in within 2 s");
                return;
            }
            longest_wait_s = std::max(longest_wait_s, std::chrono::duration<double>(clock::now() - asked).count());
            most_open = std::max(most_open, endpoint.get_open());
            peak = std::max(peak, resident_bytes());
            const auto answered = strangers.get_answered();
            if (! wait_until([&] { return strangers.get_answered() > answered; }))
            {
                testsupport::failBenchmark(state, instance, "the strangers were no longer let in");
                return;
            }
        }
        loop_share
            = (endpoint.loop_seconds() - loop_before) / std::chrono::duration<double>(clock::now() - from).count();
        held_kib_per_place
            = static_cast<double>(peak - before) / 1024 / static_cast<double>(std::max<std::size_t>(most_open, 1));
        state.SetIterationTime(longest_wait_s);
    }
    state.counters["longest_wait_s"] = longest_wait_s;
    state.counters["most_open"] = static_cast<double>(most_open);
    state.counters["KiB_per_place"] = held_kib_per_place;
    state.counters["loop_core_share"] = loop_share;
    const auto figures = fmt::format(": longest wait {:.2f} s, {} open, {:.1f} KiB a place, {:.0f} % of a core",
        longest_wait_s, most_open, held_kib_per_place, loop_share * 100);
    if (longest_wait_s > std::chrono::duration<double>(limit).count())
        testsupport::failBenchmark(state, instance, "the phone waited longer than 2 s" + figures);
    else if (held_kib_per_place > 32)
        testsupport::failBenchmark(state, instance, "a stranger's place cost too much memory" + figures);
    else if (loop_share > 0.5)
        testsupport::failBenchmark(state, instance, "the strangers took the loop's thread" + figures);
}
BENCHMARK(BM_StrangersPresentAPhonesKeyFromItsOwnAddress)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
