/*
 * Opens connections to a local port at a fixed rate from one background thread, and counts how
 * many were started and how many were answered. The constructor starts run(), which in each turn
 * starts the arrivals now due, polls the open sockets and lets each peer_socket send its request
 * or drop what came. The destructor sets the stop flag and joins, which run() notices once its
 * current turn ends.
 */
#include "aes70/testing/ArrivingPeers.h"

#include "LoopbackSocket.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace aes70::testing
{

arriving_peers::arriving_peers(std::uint16_t port, std::vector<std::string> addresses, double per_second,
    std::string request, std::size_t largest_open)
    : port(port)
    , addresses(std::move(addresses))
    , per_second(per_second)
    , request(std::move(request))
    , largest_open(largest_open)
    , thread([this] { run(); })
{
}

arriving_peers::~arriving_peers()
{
    stopping = true;
    thread.join();
}

void arriving_peers::run()
{
    using clock = std::chrono::steady_clock;
    std::vector<peer_socket> open;
    std::vector<pollfd> polled;
    // None arrives at a rate of 0.
    const auto period = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(per_second > 0 ? 1.0 / per_second : 1.0));
    // At 200 per second the period is 5 ms: a turn that comes 12 ms after the first due time
    // starts three arrivals, for 0, 5 and 10 ms, and leaves due at 15 ms.
    auto due = clock::now();
    std::size_t next_address = 0;
    while (! stopping)
    {
        // Arrivals keep to the rate however long a turn took; one that finds too many open is
        // left out rather than made up later.
        for (const auto now = clock::now(); per_second > 0 && due <= now; due += period)
        {
            if (open.size() >= largest_open)
                continue;
            peer_socket arrival { start_connecting(addresses[next_address++ % addresses.size()], port) };
            arrival.connecting = arrival.fd >= 0;
            if (arrival.connecting)
            {
                open.push_back(arrival);
                ++arrived;
            }
        }
        polled.clear();
        for (const auto& each : open)
            polled.push_back({ each.fd, each.events(), 0 });
        // At most 10 ms, so the stop flag is seen soon; ppoll takes nanoseconds, where poll could
        // not express a period of 200 µs.
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::clamp<clock::duration>(due - clock::now(), clock::duration::zero(), std::chrono::milliseconds(10)));
        const timespec timeout { 0, static_cast<long>(wait.count()) };
        if (::ppoll(polled.data(), polled.size(), &timeout, nullptr) <= 0)
            continue;
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (open[i].handle(polled[i].revents, request) == peer_socket::event::answered)
                ++answered;
        // Erased only after the loop, since polled[i] and open[i] must keep matching indexes;
        // handle() has already closed these descriptors.
        std::erase_if(open, [](const peer_socket& each) { return each.fd < 0; });
    }
    for (const auto& each : open)
        ::close(each.fd);
}

} // namespace aes70::testing
