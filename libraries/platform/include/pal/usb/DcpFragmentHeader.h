#pragma once

#include "pal/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Pal::usb
{

// The 16-byte header in front of every DCP request and response fragment on USB (little-endian).
struct DcpFragmentHeader
{
    static constexpr std::size_t size = 16;

    std::uint32_t opcode = 0;
    std::uint16_t sequence = 0;
    std::uint16_t payloadLength = 0;
    std::uint32_t status = 0;
    std::uint8_t fragmentsFollowing = 0;

    static constexpr std::uint32_t makeOpcode(std::uint16_t category, std::uint16_t command) noexcept
    {
        return ((std::uint32_t(category) << 12) & 0x00FFF000u) | (std::uint32_t(command) & 0x00000FFFu);
    }

    void writeTo(std::span<std::uint8_t, size> out) const noexcept
    {
        littleEndian::write(out.data(), opcode);
        littleEndian::write(out.data() + 4, (std::uint32_t(sequence) << 16) | payloadLength);
        littleEndian::write(out.data() + 8, status);
        out[12] = fragmentsFollowing;
        out[13] = out[14] = out[15] = 0;
    }

    static DcpFragmentHeader readFrom(std::span<const std::uint8_t, size> in) noexcept
    {
        DcpFragmentHeader h;
        h.opcode = littleEndian::read<std::uint32_t>(in.data());
        const auto word = littleEndian::read<std::uint32_t>(in.data() + 4);
        h.sequence = std::uint16_t(word >> 16);
        h.payloadLength = std::uint16_t(word & 0xFFFF);
        h.status = littleEndian::read<std::uint32_t>(in.data() + 8);
        h.fragmentsFollowing = in[12];
        return h;
    }
};

} // namespace Pal::usb
