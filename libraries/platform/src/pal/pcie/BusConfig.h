#pragma once

#include "pal/LittleEndian.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace tcat
{

// The bus configuration record of a driver instance (88 bytes, little-endian). Bytes not read
// here carry nothing the host interprets.
struct tDcpPAL_BusConfigGet
{
    static constexpr std::size_t size = 88;
    static constexpr std::uint32_t maximumDevices = 5;

    std::array<std::uint8_t, size> bytes {};

    std::uint32_t clockSource() const noexcept { return read32(8); }
    std::uint32_t sampleRate() const noexcept { return read32(12); }
    std::uint32_t busValue() const noexcept { return read32(16); }
    std::uint32_t bufferSize() const noexcept { return read32(20); }
    std::uint32_t minBufferSize() const noexcept { return read32(24); }
    std::uint32_t maxBufferSize() const noexcept { return read32(28); }
    // The record has room for five identifiers; a larger count from the driver must not make
    // anyone read past them.
    std::uint32_t deviceCount() const noexcept { return std::min(read32(80), maximumDevices); }
    std::uint64_t deviceId(std::uint32_t index) const noexcept
    {
        return Pal::littleEndian::read<std::uint64_t>(bytes.data() + 40 + 8 * index);
    }

    bool operator==(const tDcpPAL_BusConfigGet&) const = default;

private:
    std::uint32_t read32(std::size_t offset) const noexcept
    {
        return Pal::littleEndian::read<std::uint32_t>(bytes.data() + offset);
    }
};

} // namespace tcat
