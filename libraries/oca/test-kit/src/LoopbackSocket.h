#pragma once

// The test kit's peers connect from loopback addresses of their own choosing: 127.0.0.2 and up
// stand for other machines.

#include <cstdint>
#include <string>
#include <string_view>

namespace aes70::testing
{

// A socket that connects from the address to the port on 127.0.0.1 without waiting (it becomes
// writable once connected), or -1 when it cannot even start.
int start_connecting(const std::string& from, std::uint16_t port);

// A peer's socket as the kit's peers drive it: once connected it sends its request, then it
// reads and drops whatever comes until the server closes it. Given a message to ask again with, a
// socket whose request upgraded to a WebSocket sends it the moment each frame of an answer has
// arrived.
struct peer_socket
{
    enum class event
    {
        none,
        // The first bytes came.
        answered,
        // The server closed it, and so did the peer (the descriptor is -1 now).
        closed,
    };

    // What poll is to wait for.
    short events() const noexcept;
    // Handles what poll reported.
    event handle(short revents, std::string_view request, std::string_view ask_again = {});

    int fd = -1;
    // Until the connection is made, its request is not sent.
    bool connecting = false;
    bool answered = false;
    // What came and is not yet a whole frame, the HTTP head first.
    std::string received;
    bool upgraded = false;
    // How often it asked again since the owner last took the count.
    std::uint64_t asked_again = 0;

private:
    // False when the connection is to close.
    bool hear(const char* bytes, std::size_t count, std::string_view ask_again);
};

} // namespace aes70::testing
