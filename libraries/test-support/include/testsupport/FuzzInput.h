#pragma once

// Reads a fuzz input front to back. Past its end every read gives 0, so that a short input is
// still a whole case.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport
{

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) noexcept
        : data(data)
        , size(size)
    {
    }

    bool empty() const noexcept { return position >= size; }
    std::uint8_t next() noexcept { return empty() ? 0 : data[position++]; }
    // Little-endian.
    std::uint16_t next16() noexcept { return static_cast<std::uint16_t>(next() | next() << 8); }
    std::uint32_t next32() noexcept { return static_cast<std::uint32_t>(next16() | next16() << 16); }

    // What has not been read yet.
    std::vector<std::byte> rest() const
    {
        std::vector<std::byte> bytes;
        for (auto i = position; i < size; ++i)
            bytes.push_back(static_cast<std::byte>(data[i]));
        return bytes;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace testsupport
