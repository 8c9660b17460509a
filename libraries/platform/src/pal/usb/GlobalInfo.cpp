/*
 * Decodes the device's channel record into the fragment count and total transfer size, refusing
 * numbers that the later division into fragments could not use.
 */
#include "pal/usb/GlobalInfo.h"

#include "pal/LittleEndian.h"

#include <stdexcept>
#include <string>

namespace Pal::usb
{

GlobalInfo GlobalInfo::parse(std::span<const std::uint8_t> received)
{
    if (received.size() < size)
        throw std::runtime_error("Global info too short: " + std::to_string(received.size()) + " bytes");

    GlobalInfo info;
    info.protocolVersion = littleEndian::read<std::uint32_t>(received.data() + 8);
    const std::uint64_t fragmentPayload = littleEndian::read<std::uint32_t>(received.data() + 16);
    std::uint64_t count = received[20];
    // Before version 3 the count byte is ignored, so even a zero there passes as one fragment.
    if (info.protocolVersion < 3)
        count = 1;
    // Multiplied in 64 bits, so an absurd fragment size cannot wrap round and pass the checks
    // below.
    const std::uint64_t total = fragmentPayload * count;

    if (count == 0 || total < minimumTransferSize || fragmentPayload > maximumFragmentSize)
        throw std::runtime_error("Unsupported DCP transfer size: fragment size " + std::to_string(fragmentPayload)
            + ", fragment count " + std::to_string(count));

    info.fragmentCount = std::uint32_t(count);
    info.maxTransferSize = std::uint32_t(total);
    return info;
}

} // namespace Pal::usb
