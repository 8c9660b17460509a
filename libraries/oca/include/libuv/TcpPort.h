#pragma once

// A listening TCP socket on the server's event loop. Each accepted socket takes a place among the
// endpoint's open connections, if need be one that a connection which has shown nothing gives
// up, and goes to the accept function; a socket beyond the limits is closed at once.
// The kernel drops the SYN of whoever connects while its listen queue is full, before the
// endpoint can tell a phone from a stranger, so the queue is as long as the kernel allows, and
// the loop drains it quickly: of the sockets a turn accepts, the first `accepts_per_turn` may take
// the place of another, later ones only when their address was not turned away within the
// patience (or is a phone's); they may all take a free place, and the rest, a crowd that came
// straight back, are closed unread. Peers that connect again the moment they are closed would
// otherwise hold the queue, or keep the loop accepting without end, and no connection that has
// a place would be read; a turn accepts `drained_per_turn` at most.
// The bound: a crowd with fewer connections waiting at once than the queue holds (4,096 where
// net.core.somaxconn allows it; one silent connection from each of 1,500 addresses of 127/8, say,
// that reconnect the moment they are closed) never keeps a phone's SYN out, and the phone is
// accepted within the 16 turns that drain a full queue (under 0.1 s for the 1,500 addresses on
// three busy cores). A crowd with more connections than the queue holds can keep it full if it
// reopens faster than the loop drains it, and a phone then gets in only when one of its SYN's
// retransmissions finds room: that is the kernel's to decide, not the endpoint's. Used on the
// event-loop thread only.

#include "libuv/RefusalLog.h"
#include "libuv/TcpConnection.h"

#include <uv.h>

#include <sys/socket.h>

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
    // The kernel caps it at net.core.somaxconn.
    static constexpr int backlog = SOMAXCONN;
    static constexpr std::size_t default_connection_limit = 64;
    static constexpr std::size_t accepts_per_turn = 16;
    // What one turn accepts at most, most of it closed unread under a crowd (some 5 us each): the
    // turn stays short, so that connections with a place are read at least every millisecond or
    // two, and the longest queue is drained within 16 turns. A turn that drained the whole queue
    // at once made a phone wait most of a second among 1,500 reopening addresses, one that
    // accepts 16 a few hundred milliseconds.
    static constexpr std::size_t drained_per_turn = 256;

    using accept_function = std::function<void(socket_handle, connection_slot)>;

    // Refusals for want of an address's place are logged within a bound, as `refusal_log` of that
    // interval says.
    port(uv_loop_t& loop, accept_function accept, std::shared_ptr<connection_slots> slots,
        std::uint64_t refusal_interval_ms = refusal_log::default_interval_ms);
    ~port();
    port(const port&) = delete;
    port& operator=(const port&) = delete;

    // Binds the IPv4 address and port and listens; throws std::runtime_error "Listening to port
    // failed: " + libuv's text.
    void listen(std::uint16_t port_number, const std::string& host = "0.0.0.0");
    // The bound port, or 0 when the socket has none.
    std::uint16_t get_bound_port() const;
    // Stops listening, and logs the refusals counted so far; open connections are not touched.
    void close();

private:
    static void on_connection(uv_stream_t* server, int status);
    void do_accept(int status);
    // After the turn's reads: the next turn may accept again, first the socket left waiting.
    static void on_turn_end(uv_check_t* check);
    void log_refusal(const std::string& address, std::uint64_t now_ms);
    // Logs the refusals counted without a name once their interval is over, or at once when forced.
    void log_unnamed_refusals(std::uint64_t now_ms, bool forced = false);
    static void on_unnamed_refusals_due(uv_timer_t* timer);

    uv_loop_t& loop;
    accept_function accept;
    std::shared_ptr<connection_slots> slots;
    socket_handle listener;
    check_handle turn_end;
    refusal_log refusals;
    // Runs while refusals counted without a name wait for the end of their interval.
    timer_handle refusals_due;
    std::size_t accepted_this_turn = 0;
    // A socket waits in libuv, which stops watching the listener until it is accepted.
    bool waiting = false;
};

} // namespace libuv::tcp
