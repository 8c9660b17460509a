#include "aes70/testing/ReconnectingPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        for (std::size_t i = 0; i < per_address; ++i)
            peers.push_back({ address });
    for (auto& each : peers)
        connect(each);
    // Several threads, each with a share of the peers: together they connect again faster than
    // one event loop accepts.
    for (std::size_t first = 0; first < peers.size(); first += per_thread)
        threads.emplace_back([this, first] { run(first, std::min(first + per_thread, peers.size())); });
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
    for (const auto& each : peers)
        if (each.fd >= 0)
            ::close(each.fd);
}

void reconnecting_peers::connect(peer& each) const
{
    each.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, each.address.c_str(), &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (each.fd < 0 || ::bind(each.fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0
        || (::connect(each.fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS))
    {
        // Tried again on the next turn.
        if (each.fd >= 0)
            ::close(each.fd);
        each.fd = -1;
        return;
    }
    each.connecting = true;
    each.answered = false;
    each.received.clear();
    each.upgraded = false;
}

bool reconnecting_peers::hear(peer& each, const char* bytes, std::size_t count)
{
    if (ask_again.empty())
        return true;
    each.received.append(bytes, count);
    if (! each.upgraded)
    {
        const auto end = each.received.find("\r\n\r\n");
        if (end == std::string::npos)
            return true;
        each.upgraded = each.received.compare(0, 12, "HTTP/1.1 101") == 0;
        each.received.erase(0, end + 4);
        if (! each.upgraded)
            return true;
    }
    // The server's frames are not masked; each is one answer.
    for (;;)
    {
        const auto& in = each.received;
        if (in.size() < 2)
            return true;
        const auto code = static_cast<unsigned char>(in[1]) & 0x7F;
        const std::size_t extra = code == 126 ? 2 : code == 127 ? 8 : 0;
        if (in.size() < 2 + extra)
            return true;
        std::uint64_t length = code;
        if (extra != 0)
        {
            length = 0;
            for (std::size_t i = 0; i < extra; ++i)
                length = (length << 8) | static_cast<unsigned char>(in[2 + i]);
        }
        if (in.size() - 2 - extra < length)
            return true;
        each.received.erase(0, 2 + extra + length);
        if (::send(each.fd, ask_again.data(), ask_again.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ask_again.size()))
            return false;
        ++asked_again;
    }
}

void reconnecting_peers::run(std::size_t first, std::size_t last)
{
    std::vector<pollfd> polled(last - first);
    while (! stopping)
    {
        for (std::size_t i = 0; i < polled.size(); ++i)
        {
            auto& each = peers[first + i];
            if (each.fd < 0)
                connect(each);
            polled[i] = { each.fd, static_cast<short>(each.connecting ? POLLOUT : POLLIN), 0 };
        }
        if (::poll(polled.data(), polled.size(), 10) <= 0)
            continue;
        for (std::size_t i = 0; i < polled.size(); ++i)
        {
            auto& each = peers[first + i];
            if (each.fd < 0 || polled[i].revents == 0)
                continue;
            bool closed = (polled[i].revents & (POLLERR | POLLHUP)) != 0;
            if (! closed && each.connecting)
            {
                closed = ::send(each.fd, request.data(), request.size(), MSG_NOSIGNAL)
                    != static_cast<ssize_t>(request.size());
                each.connecting = false;
            }
            else if (! closed)
            {
                char unexpected[256];
                const auto n = ::recv(each.fd, unexpected, sizeof(unexpected), 0);
                closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                if (n > 0 && ! std::exchange(each.answered, true))
                    ++answered;
                if (n > 0 && ! hear(each, unexpected, static_cast<std::size_t>(n)))
                    closed = true;
            }
            if (closed)
            {
                ::close(each.fd);
                each.fd = -1;
                ++reconnections;
                // At once, not on the next turn: the place the server just gave back is wanted.
                connect(each);
            }
        }
    }
}

} // namespace aes70::testing
