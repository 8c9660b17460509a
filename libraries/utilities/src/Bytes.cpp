/*
 * Works on raw byte spans: compares and copies them, reads, writes and compares single bits, and
 * prints bytes as lowercase hex. Bits are numbered from the least significant bit of the first
 * byte, and a bit index past the end reads as false or is ignored on writing.
 */
#include "utils/Bytes.h"

#include <algorithm>
#include <cstring>

namespace utils
{

bool memoryEquals(std::span<const std::byte> a, std::span<const std::byte> b) noexcept
{
    return std::ranges::equal(a, b);
}

void memoryCopy(std::span<const std::byte> source, std::span<std::byte> destination) noexcept
{
    // Spans of different sizes copy nothing, not even the common part. memmove allows the two to
    // overlap, and the empty check keeps a null data pointer away from it.
    if (source.size() == destination.size() && ! source.empty())
        std::memmove(destination.data(), source.data(), source.size());
}

std::vector<std::byte> memoryCopy(std::span<const std::byte> source)
{
    return { source.begin(), source.end() };
}

bool readBit(std::span<const std::byte> bytes, std::size_t bitIndex) noexcept
{
    // Bit 10 is bit 2 of byte 1, as 10 / 8 = 1 and 10 % 8 = 2.
    const auto byteIndex = bitIndex / 8;
    if (byteIndex >= bytes.size())
        return false;
    return (std::to_integer<unsigned>(bytes[byteIndex]) >> (bitIndex % 8) & 1u) != 0;
}

void writeBit(std::span<std::byte> bytes, std::size_t bitIndex, bool value) noexcept
{
    const auto byteIndex = bitIndex / 8;
    if (byteIndex >= bytes.size())
        return;
    const auto mask = std::byte { static_cast<unsigned char>(1u << (bitIndex % 8)) };
    bytes[byteIndex] = value ? (bytes[byteIndex] | mask) : (bytes[byteIndex] & ~mask);
}

std::vector<std::size_t> changedBits(std::span<const std::byte> a, std::span<const std::byte> b)
{
    std::vector<std::size_t> changed;
    // Bytes beyond the shorter span are not compared, so a difference in length alone gives an
    // empty result.
    const auto count = std::min(a.size(), b.size());
    for (std::size_t byteIndex = 0; byteIndex < count; ++byteIndex)
    {
        // Set bits in the XOR are the ones that differ: 0x01 against 0x04 gives 0x05, hence
        // indices 0 and 2 in the first byte. The indices come out in ascending order.
        const auto difference = std::to_integer<unsigned>(a[byteIndex] ^ b[byteIndex]);
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((difference >> bit & 1u) != 0)
                changed.push_back(byteIndex * 8 + bit);
    }
    return changed;
}

namespace
{
constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& text, std::byte byte)
{
    const auto value = std::to_integer<unsigned>(byte);
    // The high digit goes first and is kept when zero, so 0x0a becomes "0a".
    text.push_back(hexDigits[value >> 4]);
    text.push_back(hexDigits[value & 0xf]);
}
} // namespace

std::string toHexString(std::byte byte)
{
    std::string text;
    appendHex(text, byte);
    return text;
}

std::string toHexString(std::span<const std::byte> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes)
        appendHex(text, byte);
    return text;
}

} // namespace utils
