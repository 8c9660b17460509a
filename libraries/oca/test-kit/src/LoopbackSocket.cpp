/*
 * Drives one non-blocking client socket through its life: start_connecting() binds and begins the
 * connect, events() names what to poll for, and handle() acts on the result. The first writable
 * event sends the request; later readable ones drain the socket in small blocks. With a message to
 * repeat, hear() buffers those bytes, checks the HTTP head and then answers each whole WebSocket
 * frame. The caller owns the descriptor until handle() closes it and sets it to -1.
 */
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
    // A connected socket is nearly always writable, so waiting for POLLOUT beyond the connect
    // would make poll return at once each time.
    return connecting ? POLLOUT : POLLIN;
}

peer_socket::event peer_socket::handle(short revents, std::string_view request, std::string_view ask_again)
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
        if (n > 0 && ! hear(unexpected, static_cast<std::size_t>(n), ask_again))
            closed = true;
    }
    if (closed)
    {
        ::close(fd);
        fd = -1;
        return event::closed;
    }
    return first ? event::answered : event::none;
}

bool peer_socket::hear(const char* bytes, std::size_t count, std::string_view ask_again)
{
    if (ask_again.empty())
        return true;
    received.append(bytes, count);
    if (! upgraded)
    {
        const auto end = received.find("\r\n\r\n");
        if (end == std::string::npos)
            return true;
        upgraded = received.compare(0, 12, "HTTP/1.1 101") == 0;
        // Bytes after the head stay in the buffer, because the first frame may arrive in the same
        // read.
        received.erase(0, end + 4);
        if (! upgraded)
            return true;
    }
    // The server's frames are not masked; each is one answer.
    for (;;)
    {
        if (received.size() < 2)
            return true;
        const auto code = static_cast<unsigned char>(received[1]) & 0x7F;
        // The bytes 0x82 0x7E 0x01 0x00 give code 126, two extra bytes and a length of 256, so
        // that frame is whole at 260 bytes.
        const std::size_t extra = code == 126 ? 2 : code == 127 ? 8 : 0;
        if (received.size() < 2 + extra)
            return true;
        std::uint64_t length = code;
        if (extra != 0)
        {
            length = 0;
            for (std::size_t i = 0; i < extra; ++i)
                length = (length << 8) | static_cast<unsigned char>(received[2 + i]);
        }
        // Subtracting on the left avoids overflow: the 64-bit length comes from the other side,
        // and the size was just checked to be at least 2 + extra.
        if (received.size() - 2 - extra < length)
            return true;
        received.erase(0, 2 + extra + length);
        if (::send(fd, ask_again.data(), ask_again.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ask_again.size()))
            return false;
        ++asked_again;
    }
}

} // namespace aes70::testing
