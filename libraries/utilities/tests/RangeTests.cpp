/*
 * Checks inclusive and exclusive ranges, values that are clamped into such a range on
 * construction, and frequencies as hash keys. A range is passed as a constexpr template argument,
 * so each bounded type carries its limits at compile time.
 */
#include "utils/Hertz.h"
#include "utils/Range.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <unordered_map>

namespace rangeTests
{

namespace
{

TEST(Range, TheUpperBoundBelongsOnlyToInclusiveRanges)
{
    constexpr utils::Range<long long, utils::Inclusive> inclusive { -5, 5 };
    constexpr utils::Range<unsigned long, utils::Exclusive> exclusive { 4, 8 };
    static_assert(inclusive.contains(-5) && inclusive.contains(5) && ! inclusive.contains(6));
    static_assert(exclusive.contains(4) && exclusive.contains(7) && ! exclusive.contains(8) && ! exclusive.contains(3));
    static_assert(exclusive.size() == 4);
    // Reversed bounds count as empty. Plain unsigned subtraction, 4 - 8, would wrap round to a
    // huge size.
    static_assert(utils::Range<unsigned long, utils::Exclusive> { 8, 4 }.size() == 0);
    SUCCEED();
}

constexpr utils::Range<float, utils::Inclusive> percentRange { 0.0f, 100.0f };
using Percent = utils::Bounded<float, utils::IsInRange<percentRange>>;

constexpr utils::Range<int, utils::Exclusive> byteRange { 0, 256 };
using ByteValue = utils::Bounded<int, utils::IsInRange<byteRange>>;

TEST(Bounded, ValuesOutsideTheRangeMoveToItsNearestEnd)
{
    EXPECT_EQ(Percent(42.5f).get(), 42.5f);
    EXPECT_EQ(Percent(-1.0f).get(), 0.0f);
    EXPECT_EQ(Percent(100.5f).get(), 100.0f);
    // NaN is neither below nor above a bound; it becomes the lower end.
    EXPECT_EQ(Percent(std::numeric_limits<float>::quiet_NaN()).get(), 0.0f);
    // The upper bound 256 is exclusive, so the nearest value inside is 255.
    EXPECT_EQ(ByteValue(300).get(), 255);
    EXPECT_EQ(ByteValue(256).get(), 255);
    EXPECT_EQ(ByteValue(-3).get(), 0);
}

TEST(Bounded, OrdersAsAMapKey)
{
    // Inserted out of order on purpose: the map must sort by percentage, which yields the steps 1,
    // 2, 3.
    std::map<Percent, int> steps { { Percent(50.0f), 2 }, { Percent(0.0f), 1 }, { Percent(100.0f), 3 } };
    int expected = 1;
    for (const auto& [percent, step] : steps)
        EXPECT_EQ(step, expected++);
}

TEST(Hertz, IsAWholeNumberUsableAsAKey)
{
    std::unordered_map<utils::SampleRate, int> rates { { utils::Hertz(48000), 1 } };
    EXPECT_EQ(rates.at(utils::Hertz(48000)), 1);
    EXPECT_EQ(rates.count(utils::Hertz(44100)), 0u);
}

} // namespace

} // namespace rangeTests
