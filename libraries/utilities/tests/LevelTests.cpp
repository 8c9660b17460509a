/*
 * Checks the conversion between linear gain and decibels, the comparison and printing of the two
 * types, and the left and right gains that follow from a pan position. A gain g corresponds to 20
 * * log10(g) decibels, with a floor of -128 that also stands for zero, negative and NaN gains. The
 * tables of cases run under SCOPED_TRACE, so a failure shows the input that caused it.
 */
#include "utils/Level.h"
#include "utils/StereoBalance.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace levelTests
{

namespace
{

// Formats through operator<<, so the tests that use it pin the exact text a stream receives,
// including its rounding.
template <typename T>
std::string printed(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

TEST(Level, DecibelsAreFlooredAtMinus128)
{
    struct Case
    {
        float gain;
        float decibels;
    };
    // The floor takes over between the two tiny gains: 1e-6 is -120 dB and stays, while 1e-9 would
    // be -180 dB and is raised to -128. A negative gain has no logarithm, and NaN fails ordinary
    // comparisons, so a clamp that relies on a plain less-than test could let either through.
    const Case cases[] = {
        { 1.0f, 0.0f },
        { 0.5f, -6.0206f },
        { 2.0f, 6.0206f },
        { 1e-6f, -120.0f },
        { 1e-9f, -128.0f },
        { 0.0f, -128.0f },
        { -1.0f, -128.0f },
        { std::numeric_limits<float>::quiet_NaN(), -128.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gain);
        EXPECT_NEAR(utils::Level(c.gain).toDecibels(), c.decibels, 1e-4f);
    }
}

TEST(Level, FromDecibelsIsSilentAtAndBelowTheFloor)
{
    // The second argument is the floor. At the floor the result is exactly zero, not the tiny gain
    // 10^(-128/20), about 4e-7, that the formula would give; one decibel higher, at -127, the
    // formula applies again.
    EXPECT_EQ(utils::Level::fromDecibels(-128, -128.0f), utils::Level(0.0f));
    EXPECT_EQ(utils::Level::fromDecibels(-200, -128.0f), utils::Level(0.0f));
    EXPECT_EQ(utils::Level::fromDecibels(0, -128.0f), utils::Level(1.0f));
    EXPECT_FLOAT_EQ(utils::Level::fromDecibels(-20.0, -128.0f).toGain(), 0.1f);
    EXPECT_FLOAT_EQ(utils::Level::fromDecibels(-127, -128.0f).toGain(), 4.4668359e-07f);
    EXPECT_EQ(utils::Level::fromDecibels(std::numeric_limits<double>::quiet_NaN(), -128.0f), utils::Level(0.0f));
}

TEST(Level, ApproximateEqualityNeedsATolerancePastTheDifference)
{
    // Differences are measured in decibels: 0.5 and 0.501 lie about 0.017 dB apart.
    EXPECT_TRUE(utils::Level(0.5f).isApproximatelyEqualTo(utils::Level(0.501f), 0.1f));
    // The comparison is strict, so a tolerance of zero rejects even equal gains.
    EXPECT_FALSE(utils::Level(0.5f).isApproximatelyEqualTo(utils::Level(0.5f), 0.0f));
    // Halving a gain is a step of 6.0206 dB, just more than the tolerance of 6.
    EXPECT_FALSE(utils::Level(0.5f).isApproximatelyEqualTo(utils::Level(0.25f), 6.0f));
    // Both below the floor: equal in decibels whatever the gains.
    EXPECT_TRUE(utils::Level(0.0f).isApproximatelyEqualTo(utils::Level(1e-9f), 0.0001f));
}

TEST(Level, ComparesAndScalesGains)
{
    const utils::Level half(0.5f);
    EXPECT_LT(utils::Level(0.25f), half);
    EXPECT_GE(half, utils::Level(0.5f));
    EXPECT_NE(half, utils::Level(0.50001f));
    EXPECT_EQ(half * 2.0f, utils::Level(1.0f));
    auto level = half;
    level *= 0.5f;
    EXPECT_EQ(level, utils::Level(0.25f));
    // Equality follows float rules, so NaN differs from itself.
    EXPECT_NE(
        utils::Level(std::numeric_limits<float>::quiet_NaN()), utils::Level(std::numeric_limits<float>::quiet_NaN()));
}

TEST(Level, PrintsDecibelsThenGain)
{
    EXPECT_EQ(printed(utils::Level(0.5f)), "-6.0206dB (0.5)");
    EXPECT_EQ(printed(utils::Level(0.0f)), "-128dB (0)");
    // Here the decibels are given and the gain is derived: 10^(-20/20) = 0.1.
    EXPECT_EQ(printed(utils::Decibels(-20.0)), "-20dB (0.1)");
    EXPECT_EQ(printed(utils::Decibels(-128.0)), "-128dB (0)");
    // Printing applies the floor too, to the decibels as well as to the gain.
    EXPECT_EQ(printed(utils::Decibels(-300.0)), "-128dB (0)");
}

TEST(Decibels, ConvertToAndFromLevels)
{
    EXPECT_EQ(utils::Decibels(-128.0).toLevel(), utils::Level(0.0f));
    EXPECT_EQ(utils::Decibels(0.0).toLevel(), utils::Level(1.0f));
    EXPECT_EQ(utils::Decibels(utils::Level(0.0f)), utils::Decibels(-128.0));
    EXPECT_NEAR(utils::Decibels(utils::Level(0.5f)).value, -6.0206, 1e-4);
}

TEST(StereoBalance, PanningLowersOnlyTheFarSide)
{
    struct Case
    {
        float pan;
        utils::StereoBalance expected;
    };
    // sin(pi/8): a half pan keeps 38 % of the far side.
    constexpr auto half = 0.382683f;
    // The expected pair is left, then right. Pans beyond -1 and 1 act like the nearest end, and
    // NaN acts like the centre, so a bad value leaves both sides at full gain.
    const Case cases[] = {
        { 0.0f, { 1.0f, 1.0f } },
        { 1.0f, { 0.0f, 1.0f } },
        { -1.0f, { 1.0f, 0.0f } },
        { 0.5f, { half, 1.0f } },
        { -0.5f, { 1.0f, half } },
        { 3.0f, { 0.0f, 1.0f } },
        { -3.0f, { 1.0f, 0.0f } },
        { std::numeric_limits<float>::quiet_NaN(), { 1.0f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pan);
        const auto balance = utils::stereoBalanceFor(c.pan);
        EXPECT_NEAR(balance.left, c.expected.left, 1e-6f);
        EXPECT_NEAR(balance.right, c.expected.right, 1e-6f);
    }
}

} // namespace

} // namespace levelTests
