#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"

#include "libuv/TcpPort.h"
#include "static_http/HttpConnection.h"
#include "static_http/WebSocketUpgrade.h"
#include "websocket/WebSocketConnection.h"

#include "aes70/DeviceImpl.h"
#include "aes70/testing/LoopbackAddresses.h"
#include "aes70/testing/ReconnectingPeers.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace netTransportTests
{

namespace
{

using namespace netTestSupport;

constexpr std::string_view rfc_accept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
const std::string paired_key(64, 'a');

std::string switching_protocols(std::string_view accept)
{
    return std::string(static_http::switching_protocols_head) + std::string(accept) + "\r\n\r\n";
}

// Upgrades any target and keeps the connections, so that a test can write to them on the loop.
struct capturing_upgrade : static_http::upgrade_policy
{
    explicit capturing_upgrade(aes70::device::device& device)
        : device(device)
    {
    }
    bool accepts(std::string_view) override { return true; }
    void upgrade(
        libuv::tcp::connection& from, std::string_view, const std::uint8_t* first, const std::uint8_t* last) override
    {
        if (on_upgrade)
            on_upgrade();
        if (auto upgraded = websocket::connection::upgrade<websocket::connection>(from, first, last, device))
            connections.push_back(std::move(upgraded));
    }
    aes70::device::device& device;
    std::vector<std::shared_ptr<websocket::connection>> connections;
    std::function<void()> on_upgrade;
};

struct listed_keys_upgrade : static_http::secure_upgrade
{
    explicit listed_keys_upgrade(aes70::device::device& device)
        : device(device)
    {
    }
    bool is_authorised(std::string_view key) override { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
    void upgrade_authorised(
        libuv::tcp::connection& from, std::string_view, const std::uint8_t* first, const std::uint8_t* last) override
    {
        websocket::connection::upgrade<websocket::connection>(from, first, last, device);
    }
    aes70::device::device& device;
    std::vector<std::string> keys { paired_key };
};

struct TransportFixture : testing::Test
{
    ~TransportFixture() override
    {
        loop.finish(
            [this]
            {
                port.reset();
                if (capture)
                    capture->connections.clear();
            });
    }

    void start(std::shared_ptr<static_http::upgrade_policy> policy, static_http::limits limits = {},
        std::size_t connection_limit = libuv::tcp::port::default_connection_limit,
        std::uint64_t patience_ms = libuv::tcp::connection_slots::default_patience_ms)
    {
        number = loop.run(
            [&]
            {
                server = std::make_unique<static_http::server>(loop.get(), std::move(policy), limits);
                // Every presentation stays alike, so that a test knows which goes.
                slots = std::make_shared<libuv::tcp::connection_slots>(connection_limit,
                    libuv::tcp::connection_slots::default_per_address_limit, patience_ms, [] { return false; });
                port = std::make_unique<libuv::tcp::port>(
                    loop.get(),
                    [this](auto socket, auto slot)
                    {
                        ++accepted;
                        server->accept(std::move(socket), std::move(slot));
                    },
                    slots, refusal_interval_ms);
                port->listen(0, "127.0.0.1");
                return port->get_bound_port();
            });
    }

    void start_insecure() { start(std::make_shared<static_http::websocket_upgrade>(device)); }

    // Upgraded connections are kept, so that the test can reach their server side.
    void start_capturing()
    {
        capture = std::make_shared<capturing_upgrade>(device);
        start(capture);
    }

    std::shared_ptr<websocket::connection> connect_captured(client& peer)
    {
        peer.send(upgrade_request());
        EXPECT_EQ(peer.read_head(), switching_protocols(rfc_accept));
        return loop.run([this] { return capture->connections.back(); });
    }

    aes70::dynamic_device::device_impl device;
    loop_thread loop;
    std::unique_ptr<static_http::server> server;
    std::unique_ptr<libuv::tcp::port> port;
    std::unique_ptr<static_http::server> secure_server;
    std::unique_ptr<libuv::tcp::port> secure_port;
    std::shared_ptr<capturing_upgrade> capture;
    std::shared_ptr<libuv::tcp::connection_slots> slots;
    std::uint64_t refusal_interval_ms = libuv::tcp::refusal_log::default_interval_ms;
    // Sockets the port gave to the server.
    std::size_t accepted = 0;
    std::uint16_t number = 0;
};

bytes class_id_command(std::uint32_t handle)
{
    return ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(handle, 100, { 1, 1 }) });
}

void expect_class_id_answer(client& peer, std::uint32_t handle)
{
    const auto answer = read_frame(peer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first_byte, 0x82);
    const auto responses = ocp1TestSupport::responses(answer->payload);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].handle, handle);
    EXPECT_EQ(responses[0].status, 0);
}

// The connection is still open and nothing was written that the test did not read.
void expect_open_and_quiet(client& peer)
{
    peer.send(frame(0x89, to_bytes("end")));
    const auto pong = read_frame(peer);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->first_byte, 0x8A);
    EXPECT_EQ(to_text(pong->payload), "end");
}

TEST_F(TransportFixture, GetHeadAndPostOnOneConnectionGetTheirExactAnswers)
{
    start_insecure();
    client peer(number);
    struct Case
    {
        std::string_view request;
        std::string_view answer;
    };
    const Case cases[] = {
        { "GET / HTTP/1.1\r\nHost: a\r\n\r\n", static_http::not_found_response },
        { "HEAD /index.html HTTP/1.1\r\nHost: a\r\n\r\n", static_http::not_found_response },
        { "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc", static_http::not_implemented_response },
        { "DELETE /x HTTP/1.1\r\nHost: a\r\n\r\n", static_http::not_implemented_response },
        { "GET / HTTP/1.1\r\nHost: a\r\n\r\n", static_http::not_found_response },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        peer.send(c.request);
        EXPECT_EQ(to_text(peer.read(c.answer.size())), c.answer);
    }
    EXPECT_EQ(static_http::not_found_response.size(), 80u);
    EXPECT_EQ(static_http::not_implemented_response.size(), 51u);
}

// A real client: curl sends the three requests over one connection and sees each answer whole.
TEST_F(TransportFixture, CurlGetsEachAnswerOnOneConnection)
{
    start_insecure();
    const auto url = "http://127.0.0.1:" + std::to_string(number) + "/";
    const auto format = std::string(" -w '%{http_code} %{size_header} %{size_download} %{num_connects}\\n' ");
    const auto command = "curl --http1.1 -s -o /dev/null" + format + url + " --next -s -o /dev/null -I" + format + url
        + " --next -s -o /dev/null -X POST -d abc" + format + url + " 2>&1";
    std::string output;
    if (auto* const pipe = ::popen(command.c_str(), "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
            output += line;
        EXPECT_EQ(::pclose(pipe), 0);
    }
    EXPECT_EQ(output, "404 71 9 1\n404 71 0 0\n501 51 0 0\n");
}

// An independent client: the Node "ws" package (installed from the lock file beside its script).
TEST_F(TransportFixture, NodeWebSocketClientIsServed)
{
    const auto* const source = std::getenv("KC_SOURCE_DIR");
    const auto folder = std::string(source != nullptr ? source : ".") + "/libraries/oca/tests/node";
    if (::access((folder + "/node_modules/ws").c_str(), F_OK) != 0
        || std::system("node --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in " << folder << ")";
    start_insecure();
    const auto secure_number = loop.run(
        [&]
        {
            secure_server
                = std::make_unique<static_http::server>(loop.get(), std::make_shared<listed_keys_upgrade>(device));
            secure_port = std::make_unique<libuv::tcp::port>(
                loop.get(),
                [this](auto socket, auto slot) { secure_server->accept(std::move(socket), std::move(slot)); },
                std::make_shared<libuv::tcp::connection_slots>(4));
            secure_port->listen(0, "127.0.0.1");
            return secure_port->get_bound_port();
        });
    const auto command
        = "node " + folder + "/ws_client.mjs " + std::to_string(number) + " " + std::to_string(secure_number) + " 2>&1";
    std::string output;
    int status = -1;
    if (auto* const pipe = ::popen(command.c_str(), "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
            output += line;
        status = ::pclose(pipe);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output,
        "fragmented binary message answered\npong carries the ping payload\nclosed without a close frame\n"
        "unknown key refused with 404\n");
    loop.run([this] { secure_port.reset(); });
}

TEST_F(TransportFixture, TwoRequestsInOneSegmentAreAnsweredEach)
{
    start_insecure();
    client peer(number);
    peer.send("GET / HTTP/1.1\r\nHost: a\r\n\r\nPUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(to_text(peer.read(80 + 51)),
        std::string(static_http::not_found_response) + std::string(static_http::not_implemented_response));
}

TEST_F(TransportFixture, UpgradeAnswersTheAcceptValueOfTheFirstKeyHeader)
{
    start_insecure();
    struct Case
    {
        const char* name;
        std::string request;
        std::string_view accept;
    };
    const std::string tail = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    const Case cases[] = {
        { "the handshake of RFC 6455", upgrade_request(), rfc_accept },
        { "a lower-case header name",
            "GET /x HTTP/1.1\r\n" + tail + "sec-websocket-key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n", rfc_accept },
        { "a second key header is ignored",
            "GET / HTTP/1.1\r\n" + tail
                + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSEC-WEBSOCKET-KEY: other\r\n\r\n",
            rfc_accept },
        { "a longer header name is not the key",
            "GET / HTTP/1.1\r\n" + tail
                + "Sec-WebSocket-Key-Extra: other\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
            rfc_accept },
        { "without a key the GUID alone is hashed", "GET / HTTP/1.1\r\n" + tail + "\r\n",
            "Kfh9QIsMVZcl6xEPYxPHzW8SZ8w=" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        client peer(number);
        peer.send(c.request);
        const auto head = peer.read_head();
        EXPECT_EQ(head, switching_protocols(c.accept));
        EXPECT_EQ(head.size(), static_http::switching_protocols_size);
        EXPECT_EQ(head.size(), 155u);
    }
}

TEST_F(TransportFixture, SecureTargetsOtherThanAnAuthorisedKeyGet404AndStayOpen)
{
    start(std::make_shared<listed_keys_upgrade>(device));
    const std::string upper(64, 'A');
    const std::string targets[] = {
        "/" + paired_key.substr(1),
        "/" + paired_key + "a",
        "/" + std::string(64, 'b'),
        "/" + upper,
        "/" + paired_key + std::string(2000, 'a'),
    };
    client peer(number);
    for (const auto& target : targets)
    {
        SCOPED_TRACE(target.substr(0, 70));
        peer.send(upgrade_request(target));
        EXPECT_EQ(to_text(peer.read(80)), static_http::not_found_response);
    }
    peer.send(upgrade_request("/" + paired_key));
    EXPECT_EQ(peer.read_head(), switching_protocols(rfc_accept));
    expect_open_and_quiet(peer);

    // A target that is not a path is a malformed request to llhttp.
    client malformed(number);
    malformed.send(upgrade_request("x" + paired_key));
    const auto answer = malformed.read_until_closed();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->empty());
}

TEST_F(TransportFixture, HostileHttpPeersAreClosedWithoutAnswer)
{
    static_http::limits limits;
    limits.idle_timeout_ms = 200;
    start(std::make_shared<static_http::websocket_upgrade>(device), limits, 3);
    struct Case
    {
        const char* name;
        std::string request;
    };
    const Case cases[] = {
        { "a malformed request line", "GET\x01/ HTTP/1.1\r\n\r\n" },
        { "a head above 8 KiB", "GET / HTTP/1.1\r\nX-Long: " + std::string(9000, 'x') + "\r\n\r\n" },
        { "many small headers above 8 KiB",
            "GET / HTTP/1.1\r\n" +
                []
                {
                    std::string headers;
                    for (int i = 0; i < 2000; ++i)
                        headers += "a:\r\n";
                    return headers;
                }() },
        { "silence before the upgrade", "GET / HTTP/1.1\r\nHost: a\r\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        client peer(number);
        peer.send(c.request);
        const auto answer = peer.read_until_closed();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->empty());
    }
}

// A full endpoint gives a newcomer (who may be a phone) the place of the oldest connection that
// has shown nothing, from the address that holds the most of those; connections that presented
// an authorised key keep theirs (three phones, each with a key of its own).
TEST_F(TransportFixture, ANewcomerToAFullEndpointTakesThePlaceOfAConnectionThatShowedNothing)
{
    auto policy = std::make_shared<listed_keys_upgrade>(device);
    policy->keys = { std::string(64, 'a'), std::string(64, 'b'), std::string(64, 'c') };
    start(policy, {}, 3);
    const auto open_places = [this] { return loop.run([this] { return slots->get_open(); }); };
    auto phone_from = [this, keys = policy->keys, next = std::size_t { 0 }](const char* address) mutable
    {
        auto phone = std::make_unique<client>(number, address);
        phone->send(upgrade_request("/" + keys[next++]));
        EXPECT_EQ(phone->read_head(), switching_protocols(rfc_accept)) << address;
        return phone;
    };
    // Served a "404" while it still has its place.
    const auto is_served = [](client& peer)
    {
        peer.send("GET / HTTP/1.1\r\n\r\n");
        return peer.read(80).size() == 80;
    };

    const auto phone = phone_from("127.0.0.2");
    client a1(number, "127.0.0.3"), b1(number, "127.0.0.4");
    ASSERT_TRUE(wait_until([&] { return open_places() == 3; }));

    // 127.0.0.3 and 127.0.0.4 hold one each: the older goes.
    client b2(number, "127.0.0.4");
    EXPECT_TRUE(a1.closed_within(5000));
    EXPECT_TRUE(is_served(b2));
    // 127.0.0.4 holds two now: its older goes, though it was served a request.
    client c1(number, "127.0.0.5");
    EXPECT_TRUE(b1.closed_within(5000));
    EXPECT_TRUE(is_served(c1));
    EXPECT_TRUE(is_served(b2));
    // Two more phones take the last places that showed nothing.
    const auto second = phone_from("127.0.0.6");
    EXPECT_TRUE(b2.closed_within(5000));
    const auto third = phone_from("127.0.0.7");
    EXPECT_TRUE(c1.closed_within(5000));

    // Every place is kept: a newcomer is closed at once.
    client refused(number, "127.0.0.8");
    const auto answer = refused.read_until_closed();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->empty());
    for (auto* kept : { phone.get(), second.get(), third.get() })
        expect_open_and_quiet(*kept);

    // A closed connection gives its place back.
    third->send(frame(0x88, {}));
    ASSERT_TRUE(third->read_until_closed());
    ASSERT_TRUE(wait_until([&] { return open_places() == 2; }));
    client later(number, "127.0.0.8");
    EXPECT_TRUE(is_served(later));
}

// Anyone may present a phone's key, which travels in the clear: a later presentation takes
// nothing from an earlier one of the same key while those that present keys unproven hold at
// most half the places (3 of 6 here). Beyond that the key presented most is kept no more in its
// oldest connection, and a key presented once, another phone's, keeps its place.
TEST_F(TransportFixture, PresentersOfOneKeyAreKeptAlikeUpToHalfThePlaces)
{
    auto policy = std::make_shared<listed_keys_upgrade>(device);
    const std::string key_a(64, 'a'), key_b(64, 'b');
    policy->keys = { key_a, key_b };
    start(policy, {}, 6);
    const auto open_places = [this] { return loop.run([this] { return slots->get_open(); }); };
    std::size_t expected_open = 0;
    const auto from = [&](const char* address, const std::string* key)
    {
        auto peer = std::make_unique<client>(number, address);
        if (key != nullptr)
        {
            peer->send(upgrade_request("/" + *key));
            EXPECT_EQ(peer->read_head(), switching_protocols(rfc_accept)) << address;
        }
        expected_open = std::min<std::size_t>(expected_open + 1, 6);
        EXPECT_TRUE(wait_until([&] { return open_places() == expected_open; })) << address;
        return peer;
    };

    const auto phone_a = from("127.0.0.2", &key_a);
    const auto stranger = from("127.0.0.3", &key_a);
    const auto silent1 = from("127.0.0.4", nullptr);
    const auto silent2 = from("127.0.0.5", nullptr);
    const auto phone_b = from("127.0.0.6", &key_b);
    const auto silent3 = from("127.0.0.7", nullptr);
    // Full: the oldest that presented nothing goes, not the phone that the stranger followed.
    const auto silent4 = from("127.0.0.8", nullptr);
    EXPECT_TRUE(silent1->closed_within(5000));
    expect_open_and_quiet(*phone_a);

    // A fourth presenter: the newcomer takes the second silent one's place, and then the key
    // presented three times is kept no more in its oldest connection, which the next newcomer's
    // place comes from.
    const auto second_stranger = from("127.0.0.9", &key_a);
    EXPECT_TRUE(silent2->closed_within(5000));
    const auto silent5 = from("127.0.0.10", nullptr);
    EXPECT_TRUE(phone_a->closed_within(5000));
    for (auto* kept : { stranger.get(), phone_b.get(), second_stranger.get() })
        expect_open_and_quiet(*kept);
}

TEST_F(TransportFixture, ListeningOnATakenPortThrowsWithLibuvsText)
{
    start_insecure();
    const auto message = loop.run(
        [this]() -> std::string
        {
            libuv::tcp::port second(
                loop.get(), [](auto, auto) {}, std::make_shared<libuv::tcp::connection_slots>(1));
            try
            {
                second.listen(number, "127.0.0.1");
            }
            catch (const std::runtime_error& e)
            {
                return e.what();
            }
            return "no exception";
        });
    EXPECT_EQ(message, std::string("Listening to port failed: ") + uv_strerror(UV_EADDRINUSE));
}

TEST_F(TransportFixture, FramesAreReadByTheRulesOfRfc6455)
{
    const auto ping_abc = frame(0x89, to_bytes("abc"));
    const auto command = frame(0x82, class_id_command(7));
    // The command in three fragments, read in two pieces: the first fragment and the frame
    // given, then the rest.
    const auto fragmented = [&](const bytes& between)
    {
        const auto pdu = class_id_command(7);
        const bytes a(pdu.begin(), pdu.begin() + 5), b(pdu.begin() + 5, pdu.begin() + 12),
            c(pdu.begin() + 12, pdu.end());
        return std::vector<bytes> { ocp1TestSupport::concat({ frame(0x02, a), between }),
            ocp1TestSupport::concat({ frame(0x00, b), frame(0x80, c) }) };
    };
    const auto cut = [](const bytes& data, std::initializer_list<std::size_t> at)
    {
        std::vector<bytes> pieces;
        std::size_t from = 0;
        for (auto to : at)
        {
            pieces.emplace_back(
                data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(to));
            from = to;
        }
        pieces.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(from), data.end());
        return pieces;
    };
    struct Case
    {
        const char* name;
        std::vector<bytes> reads;
        std::vector<std::string> pongs;
        bool ocp1_answer = false;
    };
    start_capturing();
    const Case answered[] = {
        { "a ping is answered by its pong", { ping_abc }, { "abc" } },
        { "two pings in one read are answered in order",
            { ocp1TestSupport::concat({ frame(0x89, to_bytes("1")), frame(0x89, to_bytes("22")) }) }, { "1", "22" } },
        { "a header split after its first byte", cut(ping_abc, { 1 }), { "abc" } },
        { "a header split inside its masking key", cut(ping_abc, { 4 }), { "abc" } },
        { "a payload over three reads", cut(command, { 8, 20 }), {}, true },
        { "a fragmented binary message", fragmented({}), {}, true },
        { "a ping between the fragments of a message", fragmented(ping_abc), { "abc" }, true },
        { "text, pong and empty binary frames are dropped",
            { frame(0x81, to_bytes("hi")), frame(0x8A, to_bytes("x")), frame(0x82, {}) }, {} },
    };
    for (const auto& c : answered)
    {
        SCOPED_TRACE(c.name);
        client peer(number);
        const auto server_side = connect_captured(peer);
        for (const auto& piece : c.reads)
            loop.run([&] { server_side->get_tcp().deliver(piece.data(), piece.data() + piece.size()); });
        for (const auto& payload : c.pongs)
        {
            const auto pong = read_frame(peer);
            ASSERT_TRUE(pong);
            EXPECT_EQ(pong->first_byte, 0x8A);
            EXPECT_EQ(to_text(pong->payload), payload);
        }
        if (c.ocp1_answer)
            expect_class_id_answer(peer, 7);
        expect_open_and_quiet(peer);
    }

    const Case closing[] = {
        { "an unmasked frame", { frame(0x82, class_id_command(1), false) } },
        { "a reserved bit", { frame(0xC2, class_id_command(1)) } },
        { "a ping of 126 bytes", { frame(0x89, bytes(126, 1)) } },
        { "a fragmented ping", { frame(0x09, to_bytes("a")) } },
        { "reserved data opcode 3", { frame(0x83, to_bytes("a")) } },
        { "reserved data opcode 7", { frame(0x87, {}) } },
        { "reserved control opcode 11", { frame(0x8B, {}) } },
        { "a close frame, answered by nothing",
            { ocp1TestSupport::concat({ frame(0x88, { 0x03, 0xE8 }), ping_abc }) } },
        { "a continuation without a message", { frame(0x80, to_bytes("a")) } },
        { "OCP.1 that is not a PDU", { frame(0x82, bytes(12, 0)) } },
    };
    for (const auto& c : closing)
    {
        SCOPED_TRACE(c.name);
        client peer(number);
        const auto server_side = connect_captured(peer);
        for (const auto& piece : c.reads)
            loop.run([&] { server_side->get_tcp().deliver(piece.data(), piece.data() + piece.size()); });
        const auto rest = peer.read_until_closed();
        ASSERT_TRUE(rest);
        EXPECT_TRUE(rest->empty());
    }
}

TEST_F(TransportFixture, BytesBehindTheUpgradeRequestReachOcp1)
{
    start_insecure();
    client peer(number);
    auto request = to_bytes(upgrade_request());
    const auto command = frame(0x82, class_id_command(9));
    request.insert(request.end(), command.begin(), command.end());
    peer.send(request);
    EXPECT_EQ(peer.read_head(), switching_protocols(rfc_accept));
    expect_class_id_answer(peer, 9);
    expect_open_and_quiet(peer);
}

TEST_F(TransportFixture, WritesBeforeAFlushShareOneFrameWithinTheTwoByteLengthForm)
{
    start_capturing();
    client peer(number);
    const auto server_side = connect_captured(peer);
    struct Case
    {
        const char* name;
        std::vector<std::size_t> writes;
        std::vector<std::size_t> frames;
        bytes first_header;
    };
    const Case cases[] = {
        { "100 and 30 bytes grow into the 2-byte form", { 100, 30 }, { 130 }, { 0x82, 0x7E, 0x00, 0x82 } },
        { "65,000 and 1,000 bytes", { 65'000, 1'000 }, { 65'000, 1'000 }, { 0x82, 0x7E, 0xFD, 0xE8 } },
        { "three small writes", { 10, 20, 30 }, { 60 }, { 0x82, 60 } },
        { "a payload above 65535 bytes takes the 8-byte form", { 70'000 }, { 70'000 },
            { 0x82, 0x7F, 0, 0, 0, 0, 0, 0x01, 0x11, 0x70 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto flushes = loop.run(
            [&]
            {
                const auto before = server_side->get_tcp().get_flush_count();
                server_side->cork();
                std::uint8_t value = 1;
                for (auto size : c.writes)
                {
                    const auto space = server_side->allocate_append(size, 0, size);
                    EXPECT_TRUE(space);
                    std::memset(space->pointer, value++, size);
                }
                server_side->uncork();
                return server_side->get_tcp().get_flush_count() - before;
            });
        EXPECT_EQ(flushes, 1u);
        bytes expected_payload;
        std::uint8_t value = 1;
        for (auto size : c.writes)
            expected_payload.insert(expected_payload.end(), size, value++);
        bytes payload;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
        {
            const auto received = read_frame(peer);
            ASSERT_TRUE(received);
            EXPECT_EQ(received->first_byte, 0x82);
            EXPECT_EQ(received->payload.size(), c.frames[i]);
            payload.insert(payload.end(), received->payload.begin(), received->payload.end());
        }
        EXPECT_EQ(payload, expected_payload);
    }
    // The header bytes themselves, read raw.
    loop.run(
        [&]
        {
            server_side->cork();
            for (std::size_t size : { 100u, 30u })
                std::memset(server_side->allocate_append(size, 0, size)->pointer, 0, size);
            server_side->uncork();
        });
    EXPECT_EQ(peer.read(4), (bytes { 0x82, 0x7E, 0x00, 0x82 }));
    EXPECT_EQ(peer.read(130).size(), 130u);
}

TEST_F(TransportFixture, CorkingAndPollTimerFollowTheirCounts)
{
    start_capturing();
    client peer(number);
    const auto server_side = connect_captured(peer);
    const auto result = loop.run(
        [&]
        {
            auto& tcp = server_side->get_tcp();
            std::vector<std::uint64_t> flushes;
            const auto base = tcp.get_flush_count();
            const std::uint8_t none = 0;
            tcp.deliver(&none, &none);
            flushes.push_back(tcp.get_flush_count() - base);
            tcp.cork();
            tcp.uncork();
            flushes.push_back(tcp.get_flush_count() - base);
            tcp.cork();
            tcp.cork();
            std::memset(server_side->allocate_append(3, 0, 3)->pointer, 'x', 3);
            tcp.uncork();
            flushes.push_back(tcp.get_flush_count() - base);
            static constexpr std::uint8_t constant[] = { 0x8A, 0x01, 'c' };
            tcp.send_constant_string(constant, sizeof(constant));
            tcp.uncork();
            flushes.push_back(tcp.get_flush_count() - base);

            std::vector<std::uint64_t> periods;
            for (std::uint32_t ms : { 1u, 3u, 10'000u, 0u })
            {
                tcp.set_poll_interval(ms);
                periods.push_back(tcp.get_poll_period());
            }
            return std::pair(flushes, periods);
        });
    EXPECT_EQ(result.first, (std::vector<std::uint64_t> { 0, 0, 0, 1 }));
    EXPECT_EQ(result.second, (std::vector<std::uint64_t> { 1, 1, 5000, 0 }));
    // The constant bytes left while the connection was corked, before the buffered frame.
    const auto constant = read_frame(peer);
    ASSERT_TRUE(constant);
    EXPECT_EQ(to_text(constant->payload), "c");
    const auto buffered = read_frame(peer);
    ASSERT_TRUE(buffered);
    EXPECT_EQ(to_text(buffered->payload), "xxx");
}

// A full endpoint takes a newcomer's place first from those that came too soon: from an address it
// never turned away, or sooner than the patience after it last did. One that came back in
// patience keeps its place over newer ones that came too soon; before the patience has passed it
// is as hasty as they are, and goes first for being the oldest.
TEST_F(TransportFixture, ANewcomerTakesThePlaceOfOneThatCameTooSoonFirst)
{
    struct Case
    {
        const char* name;
        std::uint64_t patience_ms;
        bool keeps_its_place;
    };
    for (const auto& c : { Case { "in patience", 0, true }, Case { "too soon", 3'600'000, false } })
    {
        SCOPED_TRACE(c.name);
        start(std::make_shared<static_http::websocket_upgrade>(device), {}, 3, c.patience_ms);
        auto first = std::make_unique<client>(number, "127.0.0.2");
        client b(number, "127.0.0.3"), c1(number, "127.0.0.4");
        ASSERT_TRUE(wait_until([&] { return loop.run([this] { return slots->get_open() == 3; }); }));
        client d(number, "127.0.0.5");
        ASSERT_TRUE(first->closed_within(5000));
        // Its address comes back, and the next newcomers take the others' places.
        const auto returned = std::make_unique<client>(number, "127.0.0.2");
        EXPECT_TRUE(b.closed_within(5000));
        client e(number, "127.0.0.6");
        EXPECT_TRUE(c1.closed_within(5000));
        client f(number, "127.0.0.7");
        EXPECT_TRUE(d.closed_within(5000));
        // The one that came back is the oldest now; the newcomer takes one place only.
        client g(number, "127.0.0.8");
        auto& goes = c.keeps_its_place ? e : *returned;
        auto& stays = c.keeps_its_place ? *returned : e;
        EXPECT_TRUE(goes.closed_within(5000));
        EXPECT_FALSE(stays.closed_within(0));
    }
}

// What an address did is judged by when it was last turned away. A request waited its turn once
// the patience has passed and its address owes no patient request: it owes one when first turned
// away, one more for each request that came too soon (at most `most_owed`), and pays one with each
// that came in patience. Addresses beyond those remembered are forgotten, the longest turned away
// first, and a forgotten one is new again.
TEST(ConnectionSlots, ARequestWaitedItsTurnInPatienceOnceItsAddressOwesNoneAndFewAddressesAreRemembered)
{
    using slots_type = libuv::tcp::connection_slots;
    constexpr std::uint64_t patience = 1000;
    const auto slots = std::make_shared<slots_type>(4, 8, patience);
    auto phone = *libuv::tcp::connection_slot::take(slots, "10.0.0.2", 0);
    std::uint64_t now = 0;
    // Asks `count` times, each `gap` after it was last turned away: how many waited their turn.
    const auto ask = [&](int count, std::uint64_t gap)
    {
        int waited = 0;
        for (int i = 0; i < count; ++i)
        {
            now += gap;
            waited += phone.ask_for_turn(now) ? 1 : 0;
            phone.turned_away(now);
        }
        return waited;
    };
    EXPECT_EQ(ask(1, 0), 0) << "never turned away";
    EXPECT_EQ(ask(1, patience), 0) << "new, it owes one";
    EXPECT_EQ(ask(1, patience - 1), 0) << "too soon";
    EXPECT_EQ(ask(2, patience), 1) << "paid, then waited";
    EXPECT_EQ(ask(100, 0), 0);
    EXPECT_EQ(ask(slots_type::most_owed, patience), 0) << "owes at most " << int { slots_type::most_owed };
    EXPECT_EQ(ask(1, patience), 1);

    for (std::size_t i = 0; i < slots_type::remembered_addresses; ++i)
        slots->turn_away("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), now);
    EXPECT_EQ(ask(2, patience), 0) << "forgotten, it is new again";
}

// A crowd that connects again the moment it is closed is turned away from each of its addresses
// again and again, sooner than the patience: 20 times a millisecond (as fast as an endpoint turns
// addresses away), from 70 addresses up to more than a patience's worth at that pace leaves each
// address. A phone that was turned away once, and comes back after its pause of a second and a
// half each time, waited its turn from its second request on, whatever the number of the crowd's
// addresses.
TEST(ConnectionSlots, ACrowdTurnedAwayAgainAndAgainNeverWashesOutAPatientPhone)
{
    using slots_type = libuv::tcp::connection_slots;
    constexpr std::uint64_t patience = 1000;
    constexpr std::uint64_t pause = 1500;
    constexpr std::size_t per_ms = 20;
    for (const std::size_t crowd : { 70u, 1'100u, 1'500u, 5'000u, 15'000u })
    {
        SCOPED_TRACE(crowd);
        const auto slots = std::make_shared<slots_type>(64, 8, patience);
        auto phone = *libuv::tcp::connection_slot::take(slots, "10.0.0.2", 0);
        std::size_t next = 0;
        std::uint64_t now = 0;
        const auto churn = [&](std::uint64_t until)
        {
            for (; now < until; ++now)
                for (std::size_t i = 0; i < per_ms; ++i, next = (next + 1) % crowd)
                    slots->turn_away("10.1." + std::to_string(next / 250) + "." + std::to_string(next % 250), now);
        };
        churn(pause);
        phone.turned_away(now);
        int waited = 0;
        for (int ask = 0; ask < 4; ++ask)
        {
            churn(now + pause);
            waited += phone.ask_for_turn(now) ? 1 : 0;
            phone.turned_away(now);
        }
        EXPECT_EQ(waited, 3) << "paid once, then waited its turn each time";
    }
}

// The addresses of the remembered phones share places beyond the endpoint's, for their newcomers
// that find none there: a bounded number, past which one is refused at once. They take nothing
// from the endpoint's places or any other address's, and an address that is no phone's has none.
TEST(ConnectionSlots, ThePhonesAddressesShareABoundedNumberOfPlacesBeyondTheEndpoints)
{
    using slots_type = libuv::tcp::connection_slots;
    const auto slots = std::make_shared<slots_type>(4, 2);
    slots->remember_phone_address("phone", "10.0.0.1");
    slots->remember_phone_address("other phone", "10.0.0.2");
    std::vector<libuv::tcp::connection_slot> held;
    const auto take = [&](const std::string& address)
    {
        auto slot = libuv::tcp::connection_slot::take(slots, address, 0);
        if (slot)
            held.push_back(std::move(*slot));
        return slot.has_value();
    };
    for (const auto* const address : { "10.0.0.1", "10.0.0.1", "10.0.0.3", "10.0.0.3" })
        ASSERT_TRUE(take(address));
    EXPECT_FALSE(take("10.0.0.3")) << "another address has its own limit only";
    EXPECT_FALSE(take("10.0.0.4")) << "nor the full endpoint more";
    EXPECT_EQ(slots->get_open(), 4u);
    for (std::size_t i = 0; i < slots_type::phone_places; ++i)
        ASSERT_TRUE(take(i % 2 == 0 ? "10.0.0.1" : "10.0.0.2")) << i;
    EXPECT_EQ(slots->get_open_phone_places(), slots_type::phone_places);
    EXPECT_FALSE(take("10.0.0.1")) << "past the bound";
    EXPECT_FALSE(take("10.0.0.2"));
    EXPECT_EQ(slots->get_open(), 4u) << "the endpoint's places are as they were";

    held.pop_back();
    EXPECT_TRUE(take("10.0.0.2")) << "a place given back is taken again";
    held.erase(held.begin());
    EXPECT_TRUE(take("10.0.0.4")) << "the endpoint's place goes to any address";
}

// Peers that hold an endpoint's places without ever becoming a phone: trickled heads, silent
// upgrades, one machine opening many sockets. The server's times count from acceptance, silent
// upgraded peers are closed, and each address has at most 8 unauthenticated places.
TEST_F(TransportFixture, TrickledHeadsAreClosedInTimeCountedFromAcceptance)
{
    static_http::limits limits;
    limits.idle_timeout_ms = 300;
    start(std::make_shared<static_http::websocket_upgrade>(device), limits);
    struct Case
    {
        const char* name;
        std::string head;
        std::size_t piece;
        int interval_ms;
    };
    const std::string head = "GET / HTTP/1.1\r\nHost: a\r\nX-Slow: 1\r\nX-Slower: 2\r\nX-Slowest: 3\r\n";
    const Case cases[] = {
        { "a byte at a time", head + head + head, 1, 40 },
        { "a line at a time", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\nF: 6\r\nG: 7\r\nH: 8\r\n", 6,
            100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        client peer(number);
        const auto started = std::chrono::steady_clock::now();
        bool closed = false;
        for (std::size_t at = 0; at < c.head.size() && ! closed; at += c.piece)
        {
            peer.send(c.head.substr(at, c.piece));
            closed = peer.closed_within(c.interval_ms);
        }
        EXPECT_TRUE(closed || peer.closed_within(1000));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    }
}

TEST_F(TransportFixture, SilentUpgradedPairingConnectionsAreClosedButLiveOnesStay)
{
    start(std::make_shared<static_http::websocket_upgrade>(device, 300));
    client silent(number), talking(number), keeping_alive(number);
    for (auto* peer : { &silent, &talking, &keeping_alive })
    {
        peer->send(upgrade_request());
        ASSERT_EQ(peer->read_head(), switching_protocols(rfc_accept));
    }
    // The phone's keep-alive: a PDU of type 4 asking for one every 5 s.
    keeping_alive.send(frame(0x82, bytes { 0x3B, 0, 1, 0, 0, 0, 11, 4, 0, 1, 0, 5 }));
    ASSERT_TRUE(read_frame(keeping_alive));

    const auto started = std::chrono::steady_clock::now();
    std::uint32_t handle = 0;
    while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(900))
    {
        talking.send(frame(0x82, class_id_command(++handle)));
        expect_class_id_answer(talking, handle);
        EXPECT_FALSE(talking.closed_within(100));
    }
    EXPECT_TRUE(silent.closed_within(0));
    expect_open_and_quiet(talking);
    expect_open_and_quiet(keeping_alive);
}

// A crowd waiting to be accepted does not hold up a connection that has its place: peers that
// connect again the moment they are closed would otherwise keep the loop accepting, and no one
// would be read. The crowd is more than a turn accepts, and finds free places.
TEST_F(TransportFixture, AConnectedPeerIsReadBeforeTheWholeCrowdWaitingToBeAcceptedIsLetIn)
{
    constexpr std::size_t crowd_size = libuv::tcp::port::drained_per_turn + 48;
    capture = std::make_shared<capturing_upgrade>(device);
    start(capture, {}, 1 + crowd_size);
    client served(number);
    ASSERT_TRUE(wait_until([&] { return loop.run([this] { return accepted == 1; }); }));
    std::optional<std::size_t> accepted_when_read;
    loop.run([&] { capture->on_upgrade = [&] { accepted_when_read = accepted; }; });

    // The loop is held while the crowd connects, eight from each address, and then the served
    // peer asks.
    held_turn held(loop);
    std::vector<std::unique_ptr<client>> crowd;
    for (std::size_t i = 0; i < crowd_size; ++i)
        crowd.push_back(std::make_unique<client>(number, ("127.0.4." + std::to_string(2 + i / 8)).c_str()));
    served.send(upgrade_request());
    held.release();

    EXPECT_EQ(served.read_head(), switching_protocols(rfc_accept));
    ASSERT_TRUE(wait_until([&] { return loop.run([this] { return accepted == 1 + crowd_size; }); }));
    const auto when = loop.run([&] { return accepted_when_read; });
    ASSERT_TRUE(when);
    EXPECT_LT(*when, 1 + crowd_size) << "the served peer waited for the whole crowd";
}

namespace
{

// A connection from the given address, or -1 when the kernel has not taken it within the time
// (its SYN dropped while the listen queue is full, say). Non-blocking when asked.
int connect_within(std::uint16_t port, const std::string& local, int ms, bool blocking = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
    // Bounds a blocking connect on Linux.
    const timeval bound { ms / 1000, (ms % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0
        || (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
            && (blocking || errno != EINPROGRESS)))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Silent connections from more addresses than the listen queue once held wait to be accepted
// while the loop is busy: the phone's connection still finds room in the queue (its SYN is not
// dropped, which would cost it a second or more each time), and once the loop is free it is
// answered, at once or, turned away unread with the crowd beyond the turn's share, at its next
// visit after the patience.
TEST_F(TransportFixture, APhoneConnectsAndIsAnsweredWhileACrowdOfAddressesFillsTheListenQueue)
{
    constexpr std::uint64_t patience_ms = 100;
    start(std::make_shared<static_http::websocket_upgrade>(device), {}, libuv::tcp::port::default_connection_limit,
        patience_ms);
    constexpr int crowd_size = 300;
    held_turn held(loop);
    std::vector<int> crowd;
    for (int i = 0; i < crowd_size; ++i)
        crowd.push_back(
            connect_within(number, "127.5." + std::to_string(i / 250) + "." + std::to_string(2 + i % 250), 0, false));
    const int phone = connect_within(number, "127.0.0.1", 2000);
    EXPECT_GE(phone, 0) << "the phone's connection found no room beside the crowd's";
    held.release();

    const auto answered = [](int fd)
    {
        const auto request = upgrade_request();
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        pollfd polled { fd, POLLIN, 0 };
        std::uint8_t byte = 0;
        return ::poll(&polled, 1, client::timeout_ms) == 1 && ::recv(fd, &byte, 1, 0) == 1;
    };
    bool phone_answered = phone >= 0 && answered(phone);
    if (phone >= 0)
        ::close(phone);
    if (! phone_answered)
    {
        // The phone's own pause before it comes back.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * patience_ms));
        const int again = connect_within(number, "127.0.0.1", 2000);
        phone_answered = again >= 0 && answered(again);
        if (again >= 0)
            ::close(again);
    }
    EXPECT_TRUE(phone_answered);
    for (const int fd : crowd)
        if (fd >= 0)
            ::close(fd);
}

TEST_F(TransportFixture, OneAddressHasAtMostEightUnauthenticatedPlacesAndIsLoggedOnce)
{
    start_insecure();
    testsupport::LogCapture log;
    std::vector<std::unique_ptr<client>> peers;
    for (int i = 0; i < 10; ++i)
        peers.push_back(std::make_unique<client>(number, "127.0.0.2"));
    int served = 0, refused = 0;
    for (auto& peer : peers)
    {
        peer->send("GET / HTTP/1.1\r\n\r\n");
        const auto answer = peer->read(80);
        served += answer.size() == 80 ? 1 : 0;
        refused += answer.empty() && peer->closed_within(1000) ? 1 : 0;
    }
    EXPECT_EQ(served, 8);
    EXPECT_EQ(refused, 2);
    client other(number, "127.0.0.3");
    other.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(other.read(80).size(), 80u);
    EXPECT_EQ(log.messages("remote"),
        std::vector<std::string> {
            "Too many connections from 127.0.0.2 that have not authenticated: further ones are closed" });

    // A closed one gives its address's place back.
    peers.front().reset();
    const auto started = std::chrono::steady_clock::now();
    bool served_again = false;
    while (! served_again && std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
    {
        client again(number, "127.0.0.2");
        again.send("GET / HTTP/1.1\r\n\r\n");
        served_again = again.read(80).size() == 80;
    }
    EXPECT_TRUE(served_again);
}

// A crowd that fills the unauthenticated places of one address after another (a local program
// has all of 127/8) would write a line for each address. In each interval only the first few
// addresses refused have a line of their own; every other refusal is counted, and the count
// logged once the interval is over, or as the endpoint closes: each refusal is told, by name or
// in a count, and the log grows by a few lines an interval.
TEST_F(TransportFixture, RefusalsFromAddressAfterAddressAreLoggedInAFewLinesAnInterval)
{
    using libuv::tcp::refusal_log;
    struct Case
    {
        const char* name;
        std::uint64_t interval_ms;
        bool closes;
    };
    const Case cases[] = {
        { "counted until the endpoint closes", refusal_log::default_interval_ms, true },
        { "counted until each interval is over", 300, false },
    };
    constexpr int addresses = 40;
    const std::string named_prefix = "Too many connections from 127.0.20.";
    const std::string counted_prefix = "Too many connections from other addresses that have not authenticated: ";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        refusal_interval_ms = c.interval_ms;
        start_insecure();
        testsupport::LogCapture log;
        const auto started = std::chrono::steady_clock::now();
        for (int a = 0; a < addresses; ++a)
        {
            const auto address = "127.0.20." + std::to_string(2 + a);
            std::vector<std::unique_ptr<client>> filling;
            for (std::size_t i = 0; i < libuv::tcp::connection_slots::default_per_address_limit; ++i)
                filling.push_back(std::make_unique<client>(number, address.c_str()));
            ASSERT_TRUE(wait_until([&] { return loop.run([&] { return slots->is_address_full(address); }); }))
                << address;
            client refused(number, address.c_str());
            ASSERT_TRUE(refused.closed_within(5000)) << address;
        }
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (c.closes)
            loop.run([this] { port->close(); });
        std::size_t named = 0, counts = 0;
        std::uint64_t counted = 0;
        const auto tell = [&]
        {
            named = counts = counted = 0;
            for (const auto& message : log.messages("remote"))
            {
                if (message.starts_with(named_prefix))
                    ++named;
                else if (message.starts_with(counted_prefix))
                {
                    ++counts;
                    counted += std::stoull(message.substr(counted_prefix.size()));
                }
            }
            return named + counted;
        };
        EXPECT_TRUE(wait_until([&] { return tell() == addresses; })) << named << " named, " << counted << " counted";
        const auto intervals = static_cast<std::size_t>(elapsed / std::chrono::milliseconds(c.interval_ms)) + 1;
        EXPECT_LE(named, refusal_log::named_per_interval * intervals);
        EXPECT_LE(counts, intervals);
        if (c.closes)
        {
            ASSERT_EQ(intervals, 1u) << "the crowd took longer than an interval";
            EXPECT_EQ(log.messages("remote").back(),
                counted_prefix + std::to_string(addresses - refusal_log::named_per_interval) + " more were closed");
        }
    }
}

// However many addresses an interval refuses, it remembers only the few it names; every refusal
// of the others it counts, and gives the count once the interval is over. The next interval
// names addresses again.
TEST(RefusalLog, AnIntervalRemembersOnlyTheAddressesItNamesAndCountsTheRest)
{
    using libuv::tcp::refusal_log;
    constexpr std::uint64_t interval = 1000;
    refusal_log refusals(interval);
    const auto address = [](int i)
    { return "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256); };
    constexpr int crowd = 100'000;
    std::size_t named = 0;
    std::size_t most_remembered = 0;
    for (int i = 0; i < crowd; ++i)
    {
        // Each address twice: a named one is not named again, nor counted.
        const std::uint64_t now = static_cast<std::uint64_t>(i) * (interval - 1) / crowd;
        named += refusals.refuse(address(i), now) ? 1 : 0;
        named += refusals.refuse(address(i), now) ? 1 : 0;
        most_remembered = std::max(most_remembered, refusals.get_remembered());
    }
    EXPECT_EQ(named, refusal_log::named_per_interval);
    EXPECT_EQ(most_remembered, refusal_log::named_per_interval);
    EXPECT_EQ(refusals.get_unnamed_due(), interval);
    EXPECT_EQ(refusals.take_unnamed(interval - 1), std::nullopt) << "before the interval is over";
    EXPECT_EQ(refusals.take_unnamed(interval), 2 * crowd - 2 * refusal_log::named_per_interval);
    EXPECT_EQ(refusals.take_unnamed(interval), std::nullopt) << "counted once";
    EXPECT_TRUE(refusals.refuse(address(crowd - 1), interval)) << "the next interval names again";
    EXPECT_EQ(refusals.get_remembered(), 1u);
}

// A paired phone from 127.0.0.1 tries once, when hostile peers hold every place of the endpoint:
// it gets a place and keeps it while the attack goes on.
void expect_first_try_gets_in(TransportFixture& server, const std::function<void()>& attack_goes_on)
{
    ASSERT_TRUE(wait_until(
        [&] { return server.loop.run([&] { return server.slots->get_open() == server.slots->get_limit(); }); }));
    client phone(server.number, "127.0.0.1");
    phone.send(upgrade_request("/" + paired_key));
    ASSERT_EQ(phone.read_head(), switching_protocols(rfc_accept)) << "the phone found no place";
    attack_goes_on();
    expect_open_and_quiet(phone);
}

// 70 hostile peers on other addresses (some sharing one), each trickling a head that never
// ends, against an endpoint of 48 places.
TEST_F(TransportFixture, APairedPhoneGetsInAtOnceWhileSeventyHostilePeersTrickleHeads)
{
    start(std::make_shared<listed_keys_upgrade>(device), {}, 48);
    std::vector<std::unique_ptr<client>> hostile;
    for (int i = 0; i < 40; ++i)
        hostile.push_back(std::make_unique<client>(number, ("127.0.0." + std::to_string(2 + i)).c_str()));
    for (int i = 0; i < 14; ++i)
        hostile.push_back(std::make_unique<client>(number, ("127.0.1." + std::to_string(2 + i)).c_str()));
    for (int i = 0; i < 16; ++i)
        hostile.push_back(std::make_unique<client>(number, "127.0.2.2"));
    // The first 40 trickle a byte at a time, the next 14 a line at a time, the rest a byte at a
    // time too.
    const std::string head = "GET / HTTP/1.1\r\nX-Long: " + std::string(4000, 'a');
    const auto trickles_lines = [](std::size_t i) { return i >= 40 && i < 54; };
    const auto trickle = [&](std::size_t round)
    {
        for (std::size_t i = 0; i < hostile.size(); ++i)
        {
            const std::string piece = trickles_lines(i) ? std::string(round == 0 ? "GET / HTTP/1.1\r\n" : "X-A: 1\r\n")
                                                        : head.substr(round, 1);
            ::send(hostile[i]->get_fd(), piece.data(), piece.size(), MSG_NOSIGNAL);
        }
    };
    trickle(0);
    expect_first_try_gets_in(*this,
        [&]
        {
            for (std::size_t round = 1; round < 10; ++round)
                trickle(round);
        });
}

// Peers from several addresses, 8 connections from each (within each address's limit), each
// connecting again the moment the server closes it, and the phone tries once while they go on,
// once they are `ready`.
void expect_first_try_gets_in_among_reconnecting_peers(TransportFixture& server,
    const std::vector<std::string>& addresses, const std::string& request,
    const std::function<bool(const aes70::testing::reconnecting_peers&)>& ready)
{
    aes70::testing::reconnecting_peers hostile(server.number, addresses, 8, request);
    constexpr auto generous = std::chrono::seconds(60);
    ASSERT_TRUE(wait_until([&] { return ready(hostile); }, generous));
    expect_first_try_gets_in(server,
        [&]
        {
            const auto before = hostile.get_reconnections();
            ASSERT_TRUE(wait_until([&] { return hostile.get_reconnections() >= before + 300; }, generous));
        });
}

// 12 addresses with 8 half-finished requests each: 96 against 64 places.
TEST_F(TransportFixture, APairedPhoneGetsInAtOnceWhilePeersFromTwelveAddressesReconnectWhenClosed)
{
    start(std::make_shared<listed_keys_upgrade>(device));
    expect_first_try_gets_in_among_reconnecting_peers(*this, aes70::testing::loopback_addresses("127.0.3.", 12),
        std::string(aes70::testing::reconnecting_peers::unfinished_head),
        // They are closed and come back, again and again, while places are short.
        [](const auto& hostile) { return hostile.get_reconnections() >= 100; });
}

// The paired phone's key travels in the clear: 8 addresses whose 8 connections each upgrade with
// it and never prove it would hold all 64 places if presenting a key kept a place. They fill the
// endpoint, each upgraded, without being closed; once the phone takes a place, they churn.
TEST_F(TransportFixture, APairedPhoneGetsInAtOnceWhileStrangersPresentingItsKeyReconnectWhenClosed)
{
    start(std::make_shared<listed_keys_upgrade>(device));
    expect_first_try_gets_in_among_reconnecting_peers(*this, aes70::testing::loopback_addresses("127.0.5.", 8),
        aes70::testing::reconnecting_peers::upgrade_to("/" + paired_key),
        [](const auto& hostile) { return hostile.get_answered() >= 64; });
}

// One end of a local socket pair accepted as the port accepts a socket, the other end the peer's.
// Both ends' kernel buffers are small, so that answers wait in the server's own queue and a peer
// that sends faster than the server reads is held back.
struct SocketPairFixture : testing::Test
{
    SocketPairFixture() { open_pair(); }

    ~SocketPairFixture() override
    {
        ::close(fds[1]);
        loop.finish(
            [this]
            {
                libuv::tcp::connection::close_all(loop.get());
                capture.reset();
                members.clear();
            });
    }

    void open_pair()
    {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        const int small = 4096;
        for (const int fd : fds)
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    }

    // The server's end as a connection of the policy, its output held to the limits.
    std::shared_ptr<static_http::connection> accept(
        std::shared_ptr<static_http::upgrade_policy> policy, libuv::tcp::flow_limits flow)
    {
        return loop.run(
            [&]
            {
                libuv::tcp::socket_handle socket(static_cast<uv_tcp_t*>(std::calloc(1, sizeof(uv_tcp_t))));
                uv_tcp_init(&loop.get(), socket.get());
                uv_tcp_open(socket.get(), fds[0]);
                auto started = static_http::connection::start(loop.get(), std::move(policy), {}, std::move(socket),
                    std::move(*libuv::tcp::connection_slot::take(slots, {}, uv_now(&loop.get()))));
                if (started)
                    started->set_flow_limits(flow);
                return started;
            });
    }

    // The server's WebSocket once the peer has sent the upgrade request and read the "101".
    std::shared_ptr<websocket::connection> upgrade(libuv::tcp::flow_limits flow)
    {
        capture = std::make_shared<capturing_upgrade>(device);
        EXPECT_TRUE(accept(capture, flow));
        const auto request = upgrade_request();
        EXPECT_EQ(::send(fds[1], request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        const auto expected = switching_protocols(rfc_accept);
        std::string head;
        for (pollfd p { fds[1], POLLIN, 0 }; head.size() < expected.size() && ::poll(&p, 1, 10'000) == 1;)
        {
            char c = 0;
            if (::recv(fds[1], &c, 1, 0) != 1)
                break;
            head.push_back(c);
        }
        EXPECT_EQ(head, expected);
        return loop.run([this] { return capture->connections.empty() ? nullptr : capture->connections.back(); });
    }

    loop_thread loop;
    aes70::dynamic_device::device_impl device;
    std::vector<std::shared_ptr<aes70::dynamic_device::dynamic_block>> members;
    std::shared_ptr<capturing_upgrade> capture;
    std::shared_ptr<libuv::tcp::connection_slots> slots = std::make_shared<libuv::tcp::connection_slots>(4);
    int fds[2] {};
};

// A peer that pipelines requests and never reads their answers: the server stops reading while
// its unsent answers are over the bound, and once they stay at the bound, closes the connection
// and gives its place back.
TEST_F(SocketPairFixture, PipelinedRequestsIntoAPeerThatNeverReadsStopReadingThenClose)
{
    const auto http = accept(std::make_shared<static_http::websocket_upgrade>(device), { 16 * 1024, 1000 });
    ASSERT_TRUE(http);

    const std::string request = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
    std::string requests;
    for (int i = 0; i < 1000; ++i)
        requests += request;
    std::size_t sent = 0;
    const std::size_t wanted = 8 * 1024 * 1024;
    // Sent until the server takes no more for half a second.
    for (pollfd p { fds[1], POLLOUT, 0 }; sent < wanted && ::poll(&p, 1, 500) == 1;)
    {
        const auto n = ::send(fds[1], requests.data(), requests.size(), MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            break;
    }
    EXPECT_LT(sent, wanted) << "the server read everything and queued every answer";
    const auto state = loop.run([&] { return std::pair(http->get_unsent(), http->is_open()); });
    // At most the bound and the answers to one read of requests.
    EXPECT_LT(state.first, 16 * 1024 + 65536 / request.size() * static_http::not_found_response.size() + 1);

    const auto waited_from = std::chrono::steady_clock::now();
    bool closed = false;
    while (! closed && std::chrono::steady_clock::now() - waited_from < std::chrono::seconds(5))
        closed = loop.run([&] { return ! http->is_open() && slots->get_open() == 0; });
    EXPECT_TRUE(closed) << "a peer that reads nothing keeps its place";
}

// The phone's side of a burst on its end of the socket pair: the commands leave as fast as the
// server takes them, and the answers are read, frame by frame, at the phone's own pace.
class burst_peer
{
public:
    burst_peer(int fd, bytes outgoing)
        : fd(fd)
        , outgoing(std::move(outgoing))
    {
    }

    // Sends what the socket takes now; true when anything left.
    bool send_available()
    {
        const auto before = sent;
        while (sent < outgoing.size())
        {
            const auto n = ::send(fd, outgoing.data() + sent, outgoing.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        return sent > before;
    }

    // Reads at most `most` bytes of what waits now and counts the answers they complete.
    void read_available(std::size_t most)
    {
        std::uint8_t block[65536];
        const auto n = ::recv(fd, block, std::min(sizeof(block), most), 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            closed = true;
        if (n <= 0)
            return;
        incoming.insert(incoming.end(), block, block + n);
        for (;;)
        {
            const auto frame = take_frame();
            if (! frame)
                break;
            payload.insert(payload.end(), frame->begin(), frame->end());
            for (const auto& r : ocp1TestSupport::responses(ocp1TestSupport::take_whole_pdus(payload)))
                answered += r.status == 0 ? 1 : 0;
        }
    }

    // Sends and reads, `most` bytes every `pace`, until `answers` came, the server closed or
    // the time-out passed.
    void run_until(std::size_t answers, std::size_t most, std::chrono::milliseconds pace)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (answered < answers && ! closed && std::chrono::steady_clock::now() < until)
        {
            send_available();
            read_available(most);
            // The phone's own pace of reading, not a wait for the server.
            pollfd p { fd, static_cast<short>(POLLIN | (all_sent() ? 0 : POLLOUT)), 0 };
            if (pace.count() > 0)
                std::this_thread::sleep_for(pace);
            else
                ::poll(&p, 1, 100);
        }
    }

    bool all_sent() const noexcept { return sent == outgoing.size(); }

    int fd;
    bytes outgoing;
    std::size_t sent = 0;
    bytes incoming;
    bytes payload;
    std::size_t answered = 0;
    bool closed = false;

private:
    // The payload of the next whole server frame, taken off the bytes read.
    std::optional<bytes> take_frame()
    {
        if (incoming.size() < 2)
            return std::nullopt;
        std::size_t length = incoming[1] & 0x7F;
        std::size_t header = 2;
        if (length >= 126)
        {
            header += length == 126 ? 2 : 8;
            if (incoming.size() < header)
                return std::nullopt;
            length = 0;
            for (std::size_t i = 2; i < header; ++i)
                length = (length << 8) | incoming[i];
        }
        if (incoming.size() < header + length)
            return std::nullopt;
        bytes frame_payload(incoming.begin() + static_cast<std::ptrdiff_t>(header),
            incoming.begin() + static_cast<std::ptrdiff_t>(header + length));
        incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(header + length));
        return frame_payload;
    }
};

// Each command a PDU of its own, as a stock controller sends them.
bytes commands_each_in_a_pdu(std::size_t count, aes70::OcaONo target, aes70::OcaMethodID method)
{
    bytes out;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto one = ocp1TestSupport::commands_rrq(
            { ocp1TestSupport::command(static_cast<std::uint32_t>(i + 1), target, method) });
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// A phone may send as many commands at once as it likes, in one message of any length: the
// server stops reading while the answers wait for the phone, and answers every one as the phone
// reads them.
TEST_F(SocketPairFixture, ABurstOfTenThousandCommandsInOneMessageIsAnsweredWhole)
{
    constexpr std::size_t commands = 10'000;
    constexpr std::size_t bound = 16 * 1024;
    const auto server_side = upgrade({ bound, 10'000 });
    ASSERT_TRUE(server_side);
    const auto burst = commands_each_in_a_pdu(commands, aes70::object_numbers::root_block, { 1, 1 });
    ASSERT_GT(burst.size(), 4 * 64 * 1024u);
    burst_peer phone(fds[1], frame(0x82, burst));

    // The phone reads nothing yet: the server takes the commands until their answers fill its
    // queue, and then no more.
    pollfd writable { fds[1], POLLOUT, 0 };
    while (! phone.all_sent() && ::poll(&writable, 1, 300) == 1 && phone.send_available())
        continue;
    EXPECT_FALSE(phone.all_sent()) << "the server read the whole burst without its answers being read";
    const auto [unsent, held_back, open] = loop.run(
        [&]
        {
            const auto& tcp = server_side->get_tcp();
            return std::tuple(tcp.get_unsent(), tcp.is_held_back(), tcp.is_open());
        });
    EXPECT_TRUE(held_back);
    EXPECT_TRUE(open);
    // The bound and the answers to one read of commands, each answer smaller than its command.
    EXPECT_LT(unsent, bound + 65536);

    phone.run_until(commands, 65536, std::chrono::milliseconds(0));
    EXPECT_EQ(phone.answered, commands);
    EXPECT_FALSE(phone.closed);
}

// A phone that reads slowly, or pauses, is waited for: the server holds back reading while its
// answers wait, counts neither the wait as the phone's silence nor a slow drain as a stall, and
// answers every command.
TEST_F(SocketPairFixture, APhoneThatReadsIsAnsweredAtItsOwnPaceAndNeverClosed)
{
    // GetMembers of a block of 100: each answer is a kilobyte or so, so that 50 commands in one
    // read fill the queue for a while.
    for (int i = 0; i < 100; ++i)
        members.push_back(
            device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("B" + std::to_string(i)));
    constexpr std::size_t commands = 50;
    struct Case
    {
        const char* name;
        // The keep-alive the phone asks for first; 0 for none.
        std::uint32_t keepalive_ms;
        std::uint64_t stalled_close_ms;
        // How long the phone reads nothing after its burst, then how much it reads how often.
        std::chrono::milliseconds pause;
        std::size_t most;
        std::chrono::milliseconds pace;
    };
    const Case cases[] = {
        { "a slow reader drains the queue for longer than a stall may last", 0, 300, std::chrono::milliseconds(0), 1024,
            std::chrono::milliseconds(20) },
        { "a pause longer than three keep-alive intervals while reading is held back", 100, 60'000,
            std::chrono::milliseconds(1200), 65536, std::chrono::milliseconds(0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto server_side = upgrade({ 16 * 1024, c.stalled_close_ms });
        ASSERT_TRUE(server_side);
        bytes burst;
        if (c.keepalive_ms != 0)
        {
            bytes interval;
            ocp1TestSupport::put32(interval, c.keepalive_ms);
            burst = ocp1TestSupport::pdu(4, 1, interval);
        }
        const auto members_commands
            = commands_each_in_a_pdu(commands, aes70::object_numbers::root_block, aes70::classes::block::get_members);
        burst.insert(burst.end(), members_commands.begin(), members_commands.end());
        burst_peer phone(fds[1], frame(0x82, burst));
        phone.send_available();
        ASSERT_TRUE(phone.all_sent());
        // The phone's own pause, not a wait for the server.
        std::this_thread::sleep_for(c.pause);
        phone.run_until(commands, c.most, c.pace);
        EXPECT_EQ(phone.answered, commands);
        EXPECT_FALSE(phone.closed);
        // The next case's connection starts on a fresh pair.
        loop.run(
            [&]
            {
                server_side->close();
                server_side.reset();
                capture.reset();
            });
        ::close(fds[1]);
        open_pair();
    }
}

// Meters are notifications: a phone that falls behind misses them first, never the answers.
TEST_F(TransportFixture, ACongestedConnectionDropsNotificationsButAnswersCommands)
{
    start_capturing();
    client peer(number);
    const auto server_side = connect_captured(peer);
    const auto result = loop.run(
        [&]
        {
            server_side->get_tcp().set_flow_limits({ 64 * 1024, 60'000 });
            // Written until the kernel and then the bound are full; the peer reads nothing.
            for (int i = 0; i < 100'000 && ! server_side->is_congested(); ++i)
            {
                std::memset(server_side->allocate_append(60'000, 0, 60'000)->pointer, 0, 60'000);
                server_side->send();
            }
            const bool congested = server_side->is_congested();
            const auto* notification = server_side->allocate_notification({}, {}, 4, 1);
            const auto* answer = server_side->allocate_response(7, 4, aes70::OcaStatus::OK, 1);
            return std::tuple(congested, notification != nullptr, answer != nullptr);
        });
    EXPECT_EQ(result, std::tuple(true, false, true));
    // Closed here, before the peer goes with megabytes unread: writing into a reset socket would
    // raise SIGPIPE.
    loop.run([&] { server_side->close(); });
}

} // namespace

} // namespace netTransportTests
