#pragma once

// Hostile peers of an endpoint, for its tests and benchmarks: from each of the given loopback
// addresses (127.0.0.2 and up stand for other machines), that many connections, each holding a
// request head that it never finishes and connecting again the moment the server closes it. They
// run on threads of their own until destroyed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace aes70::testing
{

class reconnecting_peers
{
public:
    reconnecting_peers(std::uint16_t port, const std::vector<std::string>& addresses, std::size_t per_address);
    ~reconnecting_peers();
    reconnecting_peers(const reconnecting_peers&) = delete;
    reconnecting_peers& operator=(const reconnecting_peers&) = delete;

    // How often a peer was closed by the server and connected again.
    std::uint64_t get_reconnections() const noexcept { return reconnections.load(); }

private:
    struct peer
    {
        std::string address;
        int fd = -1;
        // Until the connection is made, its head is not sent.
        bool connecting = false;
    };

    static constexpr std::size_t per_thread = 24;

    void run(std::size_t first, std::size_t last);
    void connect(peer& each) const;

    std::uint16_t port;
    std::vector<peer> peers;
    std::atomic<bool> stopping { false };
    std::atomic<std::uint64_t> reconnections { 0 };
    std::vector<std::thread> threads;
};

} // namespace aes70::testing
