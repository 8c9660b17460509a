#pragma once

// Newcomers to an endpoint at a steady rate, for its tests and benchmarks: each connects from the
// next of the given loopback addresses in turn (127.0.0.2 and up stand for other machines), sends
// its request (a WebSocket upgrade that presents a paired phone's key, say) and nothing more, and
// reads and drops whatever comes until the server closes it. At most `largest_open` are open at
// once: an arrival due while that many wait is left out. They run on a thread of their own until
// destroyed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace aes70::testing
{

class arriving_peers
{
public:
    arriving_peers(std::uint16_t port, std::vector<std::string> addresses, double per_second, std::string request,
        std::size_t largest_open = 512);
    ~arriving_peers();
    arriving_peers(const arriving_peers&) = delete;
    arriving_peers& operator=(const arriving_peers&) = delete;

    // Connections made so far.
    std::uint64_t get_arrived() const noexcept { return arrived.load(); }
    // How many of them were answered (the upgrade's "101", say).
    std::uint64_t get_answered() const noexcept { return answered.load(); }

private:
    void run();

    std::uint16_t port;
    std::vector<std::string> addresses;
    double per_second;
    std::string request;
    std::size_t largest_open;
    std::atomic<bool> stopping { false };
    std::atomic<std::uint64_t> arrived { 0 };
    std::atomic<std::uint64_t> answered { 0 };
    std::thread thread;
};

} // namespace aes70::testing
