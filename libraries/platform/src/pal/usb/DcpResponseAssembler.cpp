#include "pal/usb/DcpResponseAssembler.h"

#include "pal/SystemLog.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Pal::usb
{

DcpResponseAssembler::DcpResponseAssembler(std::uint32_t opcode, std::uint16_t expectedSequence,
    std::uint32_t fragmentSize, void* response, std::size_t capacity) noexcept
    : opcode(opcode)
    , expectedSequence(expectedSequence)
    , fragmentSize(fragmentSize)
    , response(static_cast<std::uint8_t*>(response))
    , capacity(response != nullptr ? capacity : 0)
{
}

std::size_t DcpResponseAssembler::nextReadLength() const noexcept
{
    return DcpFragmentHeader::size + std::min<std::size_t>(fragmentSize, capacity - received);
}

DcpResponseAssembler::Progress DcpResponseAssembler::add(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < DcpFragmentHeader::size)
    {
        Pal::syslog::error("DCP command did not return a full header, transferred: %d", int(bytes.size()));
        throw std::runtime_error(
            "DCP command did not return a full header, transferred: " + std::to_string(bytes.size()));
    }

    if (++fragments > maximumFragments)
        throw std::runtime_error("DCP response has too many fragments");

    const auto header = DcpFragmentHeader::readFrom(bytes.first<DcpFragmentHeader::size>());
    if (header.opcode != opcode)
    {
        Pal::syslog::error("opcode doesn't match - expected: %d returned: %d", int(opcode), int(header.opcode));
        return Progress::opcodeMismatch;
    }
    if (header.sequence != expectedSequence)
    {
        Pal::syslog::error(
            "out-of-sequence response - expected: %d returned: %d", int(expectedSequence), int(header.sequence));
        return Progress::outOfSequence;
    }

    const std::size_t length = header.payloadLength;
    if (received + length > capacity)
    {
        Pal::syslog::warning("Ignoring rcvdSize:%d  seq_sub:%d", int(length), int(header.fragmentsFollowing));
    }
    else
    {
        // The length field is the device's claim; copying by it alone would read past what
        // actually arrived.
        const auto payloadBytes = bytes.size() - DcpFragmentHeader::size;
        if (length > payloadBytes || length > fragmentSize)
            throw std::runtime_error("DCP response fragment claims " + std::to_string(length) + " bytes, received "
                + std::to_string(payloadBytes));
        if (length > 0)
            std::memcpy(response + received, bytes.data() + DcpFragmentHeader::size, length);
        received += length;
        Pal::syslog::info("  responseSize:%d", int(length));
    }

    lastStatus = header.status;
    return header.fragmentsFollowing != 0 ? Progress::needMore : Progress::complete;
}

} // namespace Pal::usb
