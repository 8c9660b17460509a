#pragma once

// The byte-level output side of a network connection. A transport (TCP, WebSocket, the
// encrypted stream, or the in-memory connection of the tests) implements it; the OCP.1 layers
// above write their messages in place into the space it hands out. Used on the server's
// event-loop thread only.

#include "aes70/Buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace aes70
{

// How far the server holds what a peer asked: a newcomer that needs a place takes one whose
// request nobody holds first, one whose request waits its turn next, and the one the user is
// asked about last.
enum class request_standing : std::uint8_t
{
    none,
    waiting,
    shown,
};

struct idle_time
{
    std::uint32_t since_write_ms = 0;
    std::uint32_t since_read_ms = 0;
};

class io_connection_interface
{
public:
    virtual ~io_connection_interface() = default;

    // The contract of buffer::allocate_append, on the connection's pending output.
    virtual std::optional<buffer::allocation> allocate_append(std::size_t extend, std::size_t back, std::size_t fresh)
        = 0;
    virtual void cork() { }
    // When the last hold is released and output is pending, it is written.
    virtual void uncork() { }
    // Writes the pending output unless corked.
    virtual void send() = 0;
    // Bytes that live as long as the program; the default copies them into the output.
    virtual bool send_constant_string(const std::uint8_t* text, std::size_t length);
    virtual void close() { }
    virtual bool is_reliable() const { return true; }
    // Whether the peer has fallen so far behind that what may be dropped (notifications, the
    // meters among them) should be; answers to commands are never dropped.
    virtual bool is_congested() const { return false; }
    virtual idle_time get_idle_time() const = 0;
    // Starts the poll timer to fire every ms / 2 (every 1 ms for 1), or stops it for 0.
    virtual void set_poll_interval(std::uint32_t ms) = 0;
    // The server waits on the peer's request (for its user to decide, or to scan a code): the
    // peer's silence meanwhile is the server's wait, which no time-out of the peer's counts.
    // Each call starts the wait afresh; false ends it, and the server then holds nothing of the
    // peer's (its standing is none again).
    virtual void set_waiting_for_server(bool) { }
    // The server holds the peer's request in its list, or shows it to the user now.
    virtual void set_request_standing(request_standing) { }
    // The peer's address as text, or empty where the transport has none.
    virtual std::string_view get_peer_address() const { return {}; }
};

} // namespace aes70
