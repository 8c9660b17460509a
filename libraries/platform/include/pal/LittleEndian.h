#pragma once

// DCP records are little-endian whatever the host; these read and write their fields.

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace Pal::littleEndian
{

template <std::unsigned_integral T>
T read(const std::uint8_t* bytes) noexcept
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | (static_cast<T>(bytes[i]) << (8 * i)));
    return value;
}

template <std::unsigned_integral T>
void write(std::uint8_t* bytes, T value) noexcept
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace Pal::littleEndian
