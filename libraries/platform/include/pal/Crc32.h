#pragma once

#include <cstddef>
#include <cstdint>

namespace Pal
{

// The CRC by which the host checks an image that the device programmed: the bytewise table CRC
// of the reflected polynomial 0xEDB88320 (IEEE 802.3), with the register starting at `crc` and
// no final inversion. It equals zlib's crc32 started at 0xFFFFFFFF and inverted at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) noexcept;

} // namespace Pal
