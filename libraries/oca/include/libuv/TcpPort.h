#pragma once

// A listening TCP socket on the server's event loop. Each accepted socket takes a place among the
// endpoint's open connections, if need be one that a connection which has shown nothing gives
// up, and goes to the accept function; a socket beyond the limits is closed at once. A turn of the
// loop accepts at most `accepts_per_turn` sockets: peers that connect again the moment they are
// closed would otherwise keep it accepting without end, and no connection that has a place would
// be read. Used on the event-loop thread only.

#include "libuv/TcpConnection.h"

#include <uv.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace libuv::tcp
{

class port
{
public:
    static constexpr int backlog = 128;
    static constexpr std::size_t default_connection_limit = 64;
    static constexpr std::size_t accepts_per_turn = 16;

    using accept_function = std::function<void(socket_handle, connection_slot)>;

    port(uv_loop_t& loop, accept_function accept, std::shared_ptr<connection_slots> slots);
    ~port();
    port(const port&) = delete;
    port& operator=(const port&) = delete;

    // Binds the IPv4 address and port and listens; throws std::runtime_error "Listening to port
    // failed: " + libuv's text.
    void listen(std::uint16_t port_number, const std::string& host = "0.0.0.0");
    // The bound port, or 0 when the socket has none.
    std::uint16_t get_bound_port() const;
    // Stops listening; open connections are not touched.
    void close();

private:
    static void on_connection(uv_stream_t* server, int status);
    void do_accept(int status);
    // After the turn's reads: the next turn may accept again, first the socket left waiting.
    static void on_turn_end(uv_check_t* check);

    uv_loop_t& loop;
    accept_function accept;
    std::shared_ptr<connection_slots> slots;
    socket_handle listener;
    check_handle turn_end;
    std::size_t accepted_this_turn = 0;
    // A socket waits in libuv, which stops watching the listener until it is accepted.
    bool waiting = false;
};

} // namespace libuv::tcp
