#include "aes70/testing/ReconnectingPeers.h"

#include "LoopbackSocket.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace aes70::testing
{

reconnecting_peers::reconnecting_peers(std::uint16_t port, const std::vector<std::string>& addresses,
    std::size_t per_address, std::string request, std::string ask_again)
    : port(port)
    , request(std::move(request))
    , ask_again(std::move(ask_again))
{
    for (const auto& address : addresses)
        this->addresses.insert(this->addresses.end(), per_address, address);
    // Several threads, each with a share of the peers: together they connect again faster than
    // one event loop accepts.
    for (std::size_t first = 0; first < this->addresses.size(); first += per_thread)
        threads.emplace_back([this, first] { run(first, std::min(first + per_thread, this->addresses.size())); });
}

std::string reconnecting_peers::upgrade_to(std::string_view target)
{
    return "GET " + std::string(target)
        + " HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
          "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
}

reconnecting_peers::~reconnecting_peers()
{
    stopping = true;
    for (auto& each : threads)
        each.join();
}

void reconnecting_peers::run(std::size_t first, std::size_t last)
{
    std::vector<peer_socket> peers(last - first);
    // Connected again at once when it fails, or tried again on the next turn.
    const auto connect = [&](std::size_t i)
    {
        peers[i] = { start_connecting(addresses[first + i], port) };
        peers[i].connecting = peers[i].fd >= 0;
    };
    for (std::size_t i = 0; i < peers.size(); ++i)
        connect(i);
    std::vector<pollfd> polled(peers.size());
    while (! stopping)
    {
        for (std::size_t i = 0; i < peers.size(); ++i)
        {
            if (peers[i].fd < 0)
                connect(i);
            polled[i] = { peers[i].fd, peers[i].events(), 0 };
        }
        if (::poll(polled.data(), polled.size(), 10) <= 0)
            continue;
        for (std::size_t i = 0; i < peers.size(); ++i)
        {
            const auto event = peers[i].handle(polled[i].revents, request, ask_again);
            asked_again += std::exchange(peers[i].asked_again, 0);
            if (event == peer_socket::event::answered)
                ++answered;
            else if (event == peer_socket::event::closed)
            {
                ++reconnections;
                // At once, not on the next turn: the place the server just gave back is wanted.
                connect(i);
            }
        }
    }
    for (const auto& each : peers)
        if (each.fd >= 0)
            ::close(each.fd);
}

} // namespace aes70::testing
