#pragma once

// The HTTP/1.1 side of an endpoint's connections, until a WebSocket upgrade. Requests are parsed
// with llhttp as they arrive; GET and HEAD are answered "404" (the endpoints serve no files),
// other methods "501", and an upgrade request the endpoint's policy accepts gets the "101"
// handshake and hands the socket to the policy. The connection stays open between requests, but
// one that sends a head of more than 8 KiB, or has not upgraded 10 s after it was accepted, is
// closed. Used on the event-loop thread only.

#include "libuv/TcpConnection.h"

#include "utils/Digest.h"

#include <llhttp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace static_http
{

inline constexpr std::string_view not_found_response
    = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nNot Found";
inline constexpr std::string_view not_implemented_response
    = "HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n";
// The reason phrase has no blank: peers in the field accept it, and it is what they know.
inline constexpr std::string_view switching_protocols_head
    = "HTTP/1.1 101 SwitchingProtocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: "
      "13\r\nSec-WebSocket-Accept: ";
inline constexpr std::string_view websocket_guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
inline constexpr std::size_t switching_protocols_size = switching_protocols_head.size() + 28 + 4;

// The base64 of SHA-1 over the key value and the GUID: the Sec-WebSocket-Accept value.
std::string websocket_accept_value(std::string_view key);

// Decides upgrades and takes the upgraded sockets.
class upgrade_policy
{
public:
    virtual ~upgrade_policy() = default;
    // Whether the request target may upgrade. Targets longer than `longest_kept_target` arrive
    // cut to one character more than that.
    virtual bool accepts(std::string_view target) = 0;
    // Takes the socket (with the "101" in its pending output) and the bytes that followed the
    // request. Leaving `from` open is not allowed: a refused upgrade closes it.
    virtual void upgrade(
        libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first, const std::uint8_t* last)
        = 0;
};

struct limits
{
    static constexpr std::size_t longest_kept_target = 65;
    // Request line and header bytes of one request.
    std::size_t largest_head = 8 * 1024;
    // Closed when it has not upgraded this long after it was accepted. Bytes do not renew it: a
    // peer that trickles a head a byte at a time would keep its place for ever.
    std::uint64_t idle_timeout_ms = 10'000;
};

class connection : public libuv::tcp::stream_handler
{
public:
    connection(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy, const limits& limits);

    // Takes an accepted socket and starts reading; the connection then owns itself until closed.
    // None when reading could not start.
    static std::shared_ptr<connection> start(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy,
        const limits& limits, libuv::tcp::socket_handle socket, libuv::tcp::connection_slot slot);

    // The read path: the bytes as if read from the socket.
    void deliver(const std::uint8_t* first, const std::uint8_t* last) { tcp.deliver(first, last); }
    bool is_open() const noexcept { return tcp.is_open(); }
    std::size_t get_unsent() const noexcept { return tcp.get_unsent(); }
    void set_flow_limits(const libuv::tcp::flow_limits& limits) noexcept { tcp.set_flow_limits(limits); }

    bool on_received(const std::uint8_t* first, const std::uint8_t* last) override;
    void on_deadline() override { tcp.close(); }

private:
    enum class key_state : std::uint8_t
    {
        searching,
        in_key_value,
        done,
    };

    static int on_url(llhttp_t* parser, const char* at, std::size_t length);
    static int on_header_field(llhttp_t* parser, const char* at, std::size_t length);
    static int on_header_field_complete(llhttp_t* parser);
    static int on_header_value(llhttp_t* parser, const char* at, std::size_t length);
    static int on_header_value_complete(llhttp_t* parser);
    static int on_message_complete(llhttp_t* parser);
    static const llhttp_settings_t& get_settings();

    bool count_head(std::size_t length);
    // Answers the complete request; false when the connection must end (also after an upgrade).
    bool answer(const std::uint8_t* rest, const std::uint8_t* last);
    void reset();

    libuv::tcp::connection tcp;
    std::shared_ptr<upgrade_policy> policy;
    limits settings;
    llhttp_t parser {};
    std::string target;
    std::size_t head_bytes = 0;
    utils::Sha1Stream key_digest;
    key_state state = key_state::searching;
    std::uint8_t matched = 0;
    bool complete = false;
};

// The HTTP port's accept function: each accepted socket becomes an HTTP connection.
class server
{
public:
    server(uv_loop_t& loop, std::shared_ptr<upgrade_policy> policy, limits limits = {});
    void accept(libuv::tcp::socket_handle socket, libuv::tcp::connection_slot slot);

private:
    uv_loop_t& loop;
    std::shared_ptr<upgrade_policy> policy;
    limits settings;
};

} // namespace static_http
