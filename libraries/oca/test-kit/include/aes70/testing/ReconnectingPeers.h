#pragma once

// Hostile peers of an endpoint, for its tests and benchmarks: from each of the given loopback
// addresses (127.0.0.2 and up stand for other machines), that many connections, each sending its
// request (by default a head that it never finishes), then reading and dropping whatever comes,
// and connecting again the moment the server closes it. Given a message to ask again with, a peer
// whose request upgraded to a WebSocket sends it the moment each frame of an answer has arrived:
// a stranger that asks again whenever answered. They run on threads of their own until destroyed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace aes70::testing
{

class reconnecting_peers
{
public:
    static constexpr std::string_view unfinished_head = "GET / HTTP/1.1\r\nHost: a\r\n";

    reconnecting_peers(std::uint16_t port, const std::vector<std::string>& addresses, std::size_t per_address,
        std::string request = std::string(unfinished_head), std::string ask_again = {});
    // A WebSocket upgrade request for the target, which the peer then never follows up.
    static std::string upgrade_to(std::string_view target);
    ~reconnecting_peers();
    reconnecting_peers(const reconnecting_peers&) = delete;
    reconnecting_peers& operator=(const reconnecting_peers&) = delete;

    // How often a peer was closed by the server and connected again.
    std::uint64_t get_reconnections() const noexcept { return reconnections.load(); }
    // How many of the connections made were answered (the upgrade's "101", say).
    std::uint64_t get_answered() const noexcept { return answered.load(); }
    // How often a peer asked again, after an answer.
    std::uint64_t get_asked_again() const noexcept { return asked_again.load(); }

private:
    static constexpr std::size_t per_thread = 24;

    void run(std::size_t first, std::size_t last);

    std::uint16_t port;
    std::string request;
    std::string ask_again;
    // The address of each peer.
    std::vector<std::string> addresses;
    std::atomic<bool> stopping { false };
    std::atomic<std::uint64_t> reconnections { 0 };
    std::atomic<std::uint64_t> answered { 0 };
    std::atomic<std::uint64_t> asked_again { 0 };
    std::vector<std::thread> threads;
};

} // namespace aes70::testing
