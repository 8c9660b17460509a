#include "pal/Crc32.h"

#include <array>

namespace Pal
{
namespace
{

constexpr std::array<std::uint32_t, 256> makeCrc32Lookup()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr auto crc32Lookup = makeCrc32Lookup();

} // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ crc32Lookup[(crc ^ data[i]) & 0xFF];
    return crc;
}

} // namespace Pal
