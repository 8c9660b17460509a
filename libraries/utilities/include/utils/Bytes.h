#pragma once

// Byte-span comparison and copying, single bits inside byte buffers and hexadecimal text.
// A bit index i addresses bit i mod 8 (bit 0 = least significant) of byte i / 8, the order in
// which the device packs booleans and bit sets.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace utils
{

// True when the sizes and the bytes are equal.
bool memoryEquals(std::span<const std::byte> a, std::span<const std::byte> b) noexcept;

// Copies all bytes when the sizes are equal; otherwise copies nothing.
void memoryCopy(std::span<const std::byte> source, std::span<std::byte> destination) noexcept;
std::vector<std::byte> memoryCopy(std::span<const std::byte> source);

// False when the byte lies outside the span.
bool readBit(std::span<const std::byte> bytes, std::size_t bitIndex) noexcept;
// Does nothing when the byte lies outside the span.
void writeBit(std::span<std::byte> bytes, std::size_t bitIndex, bool value) noexcept;

// Ascending indices of the bits that differ over the length of the shorter span.
std::vector<std::size_t> changedBits(std::span<const std::byte> a, std::span<const std::byte> b);

// Two lowercase hexadecimal digits per byte, high nibble first, no separators.
std::string toHexString(std::byte byte);
std::string toHexString(std::span<const std::byte> bytes);

} // namespace utils
