#include "libuv/TcpPort.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace libuv::tcp
{

namespace
{

// The peer's IP address as text, or empty when it cannot be had.
std::string peer_address_of(uv_tcp_t* socket)
{
    sockaddr_storage address {};
    int length = sizeof(address);
    if (uv_tcp_getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] {};
    if (address.ss_family == AF_INET)
        uv_ip4_name(reinterpret_cast<const sockaddr_in*>(&address), text, sizeof(text));
    else if (address.ss_family == AF_INET6)
        uv_ip6_name(reinterpret_cast<const sockaddr_in6*>(&address), text, sizeof(text));
    return text;
}

socket_handle make_socket(uv_loop_t& loop)
{
    socket_handle socket(static_cast<uv_tcp_t*>(std::calloc(1, sizeof(uv_tcp_t))));
    if (socket && uv_tcp_init(&loop, socket.get()) != 0)
        socket.reset();
    return socket;
}

} // namespace

port::port(
    uv_loop_t& loop, accept_function accept, std::shared_ptr<connection_slots> slots, std::uint64_t refusal_interval_ms)
    : loop(loop)
    , accept(std::move(accept))
    , slots(std::move(slots))
    , refusals(refusal_interval_ms)
{
}

port::~port()
{
    close();
}

void port::listen(std::uint16_t port_number, const std::string& host)
{
    const auto fail
        = [](int code) { throw std::runtime_error(std::string("Listening to port failed: ") + uv_strerror(code)); };
    sockaddr_in address {};
    if (const auto result = uv_ip4_addr(host.c_str(), port_number, &address); result != 0)
        fail(result);
    auto socket = make_socket(loop);
    if (! socket)
        fail(UV_ENOMEM);
    socket->data = this;
    if (const auto result = uv_tcp_bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), 0); result != 0)
        fail(result);
    if (const auto result = uv_listen(reinterpret_cast<uv_stream_t*>(socket.get()), backlog, &port::on_connection);
        result != 0)
        fail(result);
    check_handle check(static_cast<uv_check_t*>(std::calloc(1, sizeof(uv_check_t))));
    if (! check || uv_check_init(&loop, check.get()) != 0)
        fail(UV_ENOMEM);
    check->data = this;
    listener = std::move(socket);
    turn_end = std::move(check);
}

std::uint16_t port::get_bound_port() const
{
    if (! listener)
        return 0;
    sockaddr_storage address {};
    int length = sizeof(address);
    if (uv_tcp_getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

void port::close()
{
    if (listener)
        log_unnamed_refusals(uv_now(&loop), true);
    refusals_due.reset();
    listener.reset();
    turn_end.reset();
    accepted_this_turn = 0;
    waiting = false;
}

void port::on_connection(uv_stream_t* server, int status)
{
    if (auto* const listening = static_cast<port*>(server->data))
        listening->do_accept(status);
}

void port::on_turn_end(uv_check_t* check)
{
    auto* const listening = static_cast<port*>(check->data);
    if (listening == nullptr)
        return;
    uv_check_stop(check);
    listening->accepted_this_turn = 0;
    if (std::exchange(listening->waiting, false))
        listening->do_accept(0);
}

void port::do_accept(int status)
{
    if (status < 0 || ! listener)
        return;
    // Not accepting leaves the socket to libuv, which stops watching the listener until then.
    if (accepted_this_turn == drained_per_turn)
    {
        waiting = true;
        return;
    }
    if (accepted_this_turn++ == 0)
        uv_check_start(turn_end.get(), &port::on_turn_end);
    auto socket = make_socket(loop);
    if (! socket)
        return;
    if (uv_accept(reinterpret_cast<uv_stream_t*>(listener.get()), reinterpret_cast<uv_stream_t*>(socket.get())) != 0)
        return;
    // Beyond its address's limit, or the endpoint's when no connection may give its place up,
    // the socket is closed at once (the handle's deleter); on a phone's address one of the places
    // the phones' addresses share is taken first, and one whose answer is overdue may give its
    // place up. Past the turn's share a newcomer from an address
    // turned away a moment ago that finds no free place is closed unread and turned away again,
    // so that a crowd's reopenings never wait long in the queue before a phone, nor cost the loop
    // more than an accept and a close.
    const auto address = peer_address_of(socket.get());
    const auto now = uv_now(&loop);
    const bool may_displace = accepted_this_turn <= accepts_per_turn || slots->may_displace_beyond_share(address, now);
    auto slot = connection_slot::take(slots, address, now);
    if (! slot && may_displace && slots->make_room_on_phone_address(address, now))
        slot = connection_slot::take(slots, address, now);
    if (! slot && may_displace && ! slots->is_address_full(address) && slots->make_room(now))
        slot = connection_slot::take(slots, address, now);
    if (! slot)
    {
        if (! may_displace)
            slots->turn_away(address, now);
        if (slots->is_address_full(address))
            log_refusal(address, now);
        return;
    }
    accept(std::move(socket), std::move(*slot));
}

void port::log_refusal(const std::string& address, std::uint64_t now_ms)
{
    // The interval before is given first, so that each count is its own interval's.
    log_unnamed_refusals(now_ms);
    if (refusals.refuse(address, now_ms))
    {
        utils::log::warning(
            "remote", "Too many connections from " + address + " that have not authenticated: further ones are closed");
        return;
    }
    const auto due = refusals.get_unnamed_due();
    if (! due || refusals_due)
        return;
    // Without a timer the count waits for the next refusal, or the end.
    refusals_due = make_timer(loop, this);
    if (refusals_due)
        uv_timer_start(refusals_due.get(), &port::on_unnamed_refusals_due, *due - std::min(*due, now_ms), 0);
}

void port::log_unnamed_refusals(std::uint64_t now_ms, bool forced)
{
    const auto count = refusals.take_unnamed(now_ms, forced);
    if (! count)
        return;
    refusals_due.reset();
    utils::log::warning("remote",
        fmt::format(
            "Too many connections from other addresses that have not authenticated: {} more were closed", *count));
}

void port::on_unnamed_refusals_due(uv_timer_t* timer)
{
    // It runs only until the interval of the count is over.
    if (auto* const listening = static_cast<port*>(timer->data))
        listening->log_unnamed_refusals(uv_now(&listening->loop), true);
}

} // namespace libuv::tcp
