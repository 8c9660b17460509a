#pragma once

// App-space bytes: a run of them with the offset of the first (what the device channel reads and
// writes and the value writer produces), and the app space's image of the whole parameter memory.

#include "utils/Range.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kdp::appspace
{

using AppSpaceRange = utils::Range<unsigned long, utils::Exclusive>;

struct Slice
{
    std::uint64_t offset = 0;
    std::vector<std::byte> bytes;

    std::size_t size() const noexcept { return bytes.size(); }
    AppSpaceRange range() const noexcept { return { offset, offset + bytes.size() }; }

    friend bool operator==(const Slice&, const Slice&) = default;
};

// Byte i is the app-space byte at offset i. Its length is fixed when the app space is made, so
// that every member's bytes lie inside it.
using Cache = std::vector<std::byte>;

// True when [begin, end) is a well-formed window inside bytes of the given length.
constexpr bool isWindowInside(std::uint64_t begin, std::uint64_t end, std::uint64_t length) noexcept
{
    return begin <= end && end <= length;
}

} // namespace kdp::appspace
