#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Pal::usb
{

// The vendor control interface's description of its DCP channel, read once at initialisation.
struct GlobalInfo
{
    static constexpr std::size_t size = 24;
    // Below this the generic device's chunk arithmetic has no room for its own headers.
    static constexpr std::uint32_t minimumTransferSize = 1024;
    // One fragment and its header must fit the 16-bit length of a control transfer.
    static constexpr std::uint32_t maximumFragmentSize = 0xFFFF - 16;

    std::uint32_t protocolVersion = 0;
    std::uint32_t maxTransferSize = 0;
    std::uint32_t fragmentCount = 1;

    std::uint32_t fragmentSize() const noexcept { return maxTransferSize / fragmentCount; }

    // Applies the protocol-version rule to the bytes the device returned. Throws
    // std::runtime_error for a record that is too short or describes a channel too small, too
    // large or without fragments, so that no later arithmetic divides by zero or loops.
    static GlobalInfo parse(std::span<const std::uint8_t> received);
};

} // namespace Pal::usb
