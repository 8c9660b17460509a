/*
 * Fixes the rules of the byte helpers: comparison, copying, bit access, bit difference and hex
 * text. The bit functions share one numbering, in which index i means bit i % 8 of byte i / 8,
 * counted from the least significant bit, and changedBits reports its indices in that numbering
 * too. Sizes that do not fit are handled quietly: the tests expect an unchanged destination or a
 * false bit, not an exception.
 */
#include "utils/Bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace bytesTests
{

namespace
{

// std::byte has no implicit conversion from integers, so the values are cast here one by one. A
// value above 255 would keep only its low eight bits.
std::vector<std::byte> bytes(std::initializer_list<unsigned> values)
{
    std::vector<std::byte> result;
    for (const auto v : values)
        result.push_back(static_cast<std::byte>(v));
    return result;
}

TEST(Bytes, MemoryEqualsNeedsEqualSizesAndContents)
{
    struct Case
    {
        std::vector<std::byte> a, b;
        bool expected;
    };
    const Case cases[] = {
        { {}, {}, true },
        { bytes({ 1, 2 }), bytes({ 1, 2 }), true },
        { bytes({ 1, 2 }), bytes({ 1, 3 }), false },
        { bytes({ 1, 2 }), bytes({ 1, 2, 0 }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::memoryEquals(c.a, c.b), c.expected);
}

TEST(Bytes, MemoryCopyCopiesOnlyIntoADestinationOfTheSameSize)
{
    const auto source = bytes({ 1, 2, 3 });
    auto same = bytes({ 0, 0, 0 });
    utils::memoryCopy(source, std::span(same));
    EXPECT_EQ(same, source);

    // On a size mismatch nothing is copied, not even the part that would fit, so the nines stay.
    auto larger = bytes({ 9, 9, 9, 9 });
    utils::memoryCopy(source, std::span(larger));
    EXPECT_EQ(larger, bytes({ 9, 9, 9, 9 }));

    EXPECT_EQ(utils::memoryCopy(std::span<const std::byte>(source)), source);
}

TEST(Bytes, BitsCountFromTheLeastSignificantBitOfTheFirstByte)
{
    // Bit 9 is bit 1 of the second byte (0x02) and bit 15 is its bit 7 (0x80), together 0x82.
    auto buffer = bytes({ 0x00, 0x00 });
    utils::writeBit(buffer, 0, true);
    utils::writeBit(buffer, 9, true);
    utils::writeBit(buffer, 15, true);
    EXPECT_EQ(buffer, bytes({ 0x01, 0x82 }));
    EXPECT_TRUE(utils::readBit(buffer, 9));
    EXPECT_FALSE(utils::readBit(buffer, 8));

    utils::writeBit(buffer, 15, false);
    EXPECT_EQ(buffer, bytes({ 0x01, 0x02 }));
}

TEST(Bytes, BitsOutsideTheSpanReadFalseAndAreNeverWritten)
{
    // The span covers one byte of a two-byte array, so a write past its end would show up in
    // storage[1].
    std::array<std::byte, 2> storage { std::byte { 0xff }, std::byte { 0x00 } };
    const auto oneByte = std::span(storage).first(1);
    EXPECT_FALSE(utils::readBit(oneByte, 9));
    utils::writeBit(oneByte, 9, true);
    EXPECT_EQ(storage[1], std::byte { 0x00 });
}

TEST(Bytes, ChangedBitsComparesOnlyTheShorterLength)
{
    struct Case
    {
        std::vector<std::byte> a, b;
        std::vector<std::size_t> expected;
    };
    // First row: 0x01 and 0x03 differ in bit 1, and the extra 0xff has no partner and is ignored.
    // In the second row 0x81 belongs to byte 1, hence the indices 8 and 15.
    const Case cases[] = {
        { bytes({ 0x01, 0xff }), bytes({ 0x03 }), { 1 } },
        { bytes({ 0x00, 0x00 }), bytes({ 0x80, 0x81 }), { 7, 8, 15 } },
        { bytes({ 0x5a }), bytes({ 0x5a }), {} },
        { {}, bytes({ 0xff }), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::changedBits(c.a, c.b), c.expected);
}

TEST(Bytes, HexIsTwoLowercaseDigitsPerByteHighNibbleFirst)
{
    EXPECT_EQ(utils::toHexString(std::byte { 0x0a }), "0a");
    EXPECT_EQ(utils::toHexString(bytes({ 0xde, 0xad, 0x00, 0xf1 })), "dead00f1");
    EXPECT_EQ(utils::toHexString(std::span<const std::byte>()), "");
}

} // namespace

} // namespace bytesTests
