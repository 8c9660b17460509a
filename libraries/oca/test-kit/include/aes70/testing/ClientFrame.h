#pragma once

// The WebSocket frames a client sends, for the endpoints' tests and benchmarks.

#include <array>
#include <cstdint>
#include <vector>

namespace aes70::testing
{

// A client frame: masked unless told otherwise, FIN and opcode in the first byte.
inline std::vector<std::uint8_t> frame(std::uint8_t first_byte, const std::vector<std::uint8_t>& payload,
    bool masked = true, std::array<std::uint8_t, 4> mask = { 0x37, 0xFA, 0x21, 0x3D })
{
    std::vector<std::uint8_t> out { first_byte };
    const std::uint8_t mask_bit = masked ? 0x80 : 0;
    if (payload.size() < 126)
        out.push_back(static_cast<std::uint8_t>(mask_bit | payload.size()));
    else if (payload.size() <= 0xFFFF)
    {
        out.push_back(mask_bit | 126);
        out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    else
    {
        out.push_back(mask_bit | 127);
        for (int i = 7; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(payload.size()) >> (8 * i)));
    }
    if (masked)
        out.insert(out.end(), mask.begin(), mask.end());
    for (std::size_t i = 0; i < payload.size(); ++i)
        out.push_back(static_cast<std::uint8_t>(payload[i] ^ (masked ? mask[i % 4] : 0)));
    return out;
}

} // namespace aes70::testing
