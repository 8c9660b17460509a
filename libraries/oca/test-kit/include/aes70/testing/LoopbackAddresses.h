#pragma once

// The loopback addresses that stand for other machines in the endpoints' tests and benchmarks.

#include <string>
#include <vector>

namespace aes70::testing
{

// `count` addresses from the prefix and 2 up: "127.0.3." gives 127.0.3.2, 127.0.3.3…
inline std::vector<std::string> loopback_addresses(const std::string& prefix, int count)
{
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(prefix + std::to_string(2 + i));
    return addresses;
}

} // namespace aes70::testing
