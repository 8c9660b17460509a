#pragma once

#include "pal/usb/DcpFragmentHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Pal::usb
{

// Collects the fragments of one DCP response into the caller's buffer. Everything in a fragment
// comes from the device and is checked before it is believed. One exchange, one thread.
class DcpResponseAssembler
{
public:
    enum class Progress
    {
        needMore,
        complete,
        opcodeMismatch,
        outOfSequence,
    };

    // A well-behaved device counts its follow-up fragments down from at most 255.
    static constexpr std::size_t maximumFragments = 256;

    DcpResponseAssembler(std::uint32_t opcode, std::uint16_t expectedSequence, std::uint32_t fragmentSize,
        void* response, std::size_t capacity) noexcept;

    // How many bytes to ask the device for with the next read.
    std::size_t nextReadLength() const noexcept;

    // Takes the bytes one read returned. Throws std::runtime_error for a short header, a payload
    // length that claims more than was received or than one fragment may hold, and a response
    // that never ends.
    Progress add(std::span<const std::uint8_t> received);

    std::size_t bytesReceived() const noexcept { return received; }
    std::uint32_t status() const noexcept { return lastStatus; }

private:
    std::uint32_t opcode;
    std::uint16_t expectedSequence;
    std::uint32_t fragmentSize;
    std::uint8_t* response;
    std::size_t capacity;
    std::size_t received = 0;
    std::size_t fragments = 0;
    std::uint32_t lastStatus = 0;
};

} // namespace Pal::usb
