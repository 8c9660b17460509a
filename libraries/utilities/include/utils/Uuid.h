#pragma once

#include <array>
#include <cstddef>

namespace utils
{

// A random 16-byte identifier. Write it as text with toHexString (32 lowercase digits).
struct Uuid
{
    std::array<std::byte, 16> bytes {};

    // A new identifier from the operating system's generator.
    static Uuid get();

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

} // namespace utils
