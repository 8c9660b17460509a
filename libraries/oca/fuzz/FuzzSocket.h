#pragma once

// A loop and one end of a local socket pair adopted as an accepted connection, for the fuzz
// targets of the network input: what the server writes goes to the other end, which closes when
// the input is done so that every connection ends and the loop runs dry.

#include "libuv/TcpConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace fuzzSocket
{

struct socket_pair
{
    socket_pair()
    {
        // As the application does: a write into a peer that closed fails with EPIPE instead of
        // ending the process (and losing the input that found it).
        std::signal(SIGPIPE, SIG_IGN);
        uv_loop_init(&loop);
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            std::abort();
    }

    // The server's end, as the port would hand it over.
    libuv::tcp::socket_handle take_server_end()
    {
        libuv::tcp::socket_handle socket(static_cast<uv_tcp_t*>(std::calloc(1, sizeof(uv_tcp_t))));
        if (uv_tcp_init(&loop, socket.get()) != 0 || uv_tcp_open(socket.get(), fds[0]) != 0)
            std::abort();
        return socket;
    }

    libuv::tcp::connection_slot take_slot()
    {
        return std::move(*libuv::tcp::connection_slot::take(slots, {}, uv_now(&loop)));
    }

    // Ends the peer's side and runs the loop until every connection has closed.
    void finish()
    {
        ::close(fds[1]);
        uv_run(&loop, UV_RUN_DEFAULT);
        if (uv_loop_close(&loop) != 0)
            std::abort();
    }

    uv_loop_t loop {};
    int fds[2] {};
    // Every presentation stays alike, so that an input replays alike.
    std::shared_ptr<libuv::tcp::connection_slots> slots
        = std::make_shared<libuv::tcp::connection_slots>(4, libuv::tcp::connection_slots::default_per_address_limit,
            libuv::tcp::connection_slots::default_patience_ms, [] { return false; });
};

// The first byte cuts the rest into reads of that many bytes (at least 1).
template <class Deliver>
void deliver_in_pieces(const std::uint8_t* data, std::size_t size, Deliver&& deliver)
{
    if (size == 0)
        return;
    const std::size_t piece = data[0] == 0 ? size : data[0];
    for (std::size_t at = 1; at < size; at += piece)
        if (! deliver(data + at, data + std::min(size, at + piece)))
            return;
}

} // namespace fuzzSocket
