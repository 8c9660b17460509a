/*
 * Checks byte streams over a fixed block of memory: a read or write that does not fit fails as a
 * whole and leaves the position alone, and a position past the end is moved to the end.
 */
#include "utils/MemoryStream.h"

#include <gtest/gtest.h>

#include <array>

namespace memoryStreamTests
{

namespace
{
std::array<std::byte, 3> three(int a, int b, int c)
{
    return { std::byte(a), std::byte(b), std::byte(c) };
}
} // namespace

TEST(MemoryOutputStream, WritesWholeOrNothingWithinItsBuffer)
{
    std::array<std::byte, 4> buffer {};
    utils::MemoryOutputStream stream(buffer);
    ASSERT_TRUE(stream.write(three(1, 2, 3)));
    EXPECT_EQ(stream.getPosition(), 3u);

    // Three of four bytes are used, so three more do not fit. The one free byte must stay zero:
    // nothing is written in part.
    const auto refused = stream.write(three(4, 5, 6));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<utils::NotEnoughSpaceInBuffer>(refused.error()));
    EXPECT_EQ(stream.getPosition(), 3u);
    EXPECT_EQ(buffer, (std::array<std::byte, 4> { std::byte(1), std::byte(2), std::byte(3), std::byte(0) }));

    stream.setPosition(100);
    EXPECT_EQ(stream.getPosition(), 4u);
    EXPECT_TRUE(stream.remaining().empty());
    // Writing nothing succeeds even with no space left.
    EXPECT_TRUE(stream.write({}));
}

TEST(MemoryInputStream, ReadsWholeOrNothingWithinItsInput)
{
    const auto input = three(7, 8, 9);
    utils::MemoryInputStream stream(input);
    std::array<std::byte, 2> two {};
    ASSERT_TRUE(stream.read(two));
    EXPECT_EQ(two[1], std::byte(8));

    // One byte is left and two are wanted, so the position stays at 2.
    EXPECT_FALSE(stream.read(two));
    EXPECT_EQ(stream.getPosition(), 2u);
    EXPECT_EQ(stream.remaining().size(), 1u);

    stream.setPosition(10);
    EXPECT_EQ(stream.getPosition(), 3u);
}

} // namespace memoryStreamTests
