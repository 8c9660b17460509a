#include "LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace aes70::testing
{

int start_connecting(const std::string& from, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0
        || (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS))
    {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

short peer_socket::events() const noexcept
{
    return connecting ? POLLOUT : POLLIN;
}

peer_socket::event peer_socket::handle(short revents, std::string_view request)
{
    if (fd < 0 || revents == 0)
        return event::none;
    bool closed = (revents & (POLLERR | POLLHUP)) != 0;
    bool first = false;
    if (! closed && connecting)
    {
        closed = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size());
        connecting = false;
    }
    else if (! closed)
    {
        char unexpected[256];
        const auto n = ::recv(fd, unexpected, sizeof(unexpected), 0);
        closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        first = n > 0 && ! std::exchange(answered, true);
    }
    if (closed)
    {
        ::close(fd);
        fd = -1;
        return event::closed;
    }
    return first ? event::answered : event::none;
}

} // namespace aes70::testing
