/*
 * Checks the conversion between a linear gain in memory and the decibel number stored for it, in
 * both directions. Writing stops at a floor of -128 dB, which stands for silence, and reading
 * limits a number to the range or gives no level when there is no number.
 */
#include "model/StoredLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamberly
{
namespace storedLevelTests
{

namespace
{

TEST(StoredLevel, WritesDecibelsFlooredAtMinus128)
{
    EXPECT_TRUE(storedLevel::toVar(utils::Level(1.0f)).isDouble());
    EXPECT_DOUBLE_EQ(static_cast<double>(storedLevel::toVar(utils::Level(1.0f))), 0.0);
    // 20 * log10(0.5) is about -6.0206.
    EXPECT_NEAR(static_cast<double>(storedLevel::toVar(utils::Level(0.5f))), -6.0206, 1e-4);
    // Gains of 0 and -1 have no finite logarithm, and 1e-9 would be -180 dB, so all three end at
    // the floor.
    EXPECT_DOUBLE_EQ(static_cast<double>(storedLevel::toVar(utils::Level(0.0f))), -128.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(storedLevel::toVar(utils::Level(-1.0f))), -128.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(storedLevel::toVar(utils::Level(1e-9f))), -128.0);
}

TEST(StoredLevel, ReadsUntrustedValuesIntoRange)
{
    struct Case
    {
        juce::var stored;
        std::optional<float> gain;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    const auto maximumGain = static_cast<float>(std::pow(10.0, storedLevel::maximumDecibels / 20.0));
    // Text is parsed as a number: "-6" gives 10^(-6/20), about 0.501. At -127.9 the formula still
    // applies, but from -128 down the gain is exactly 0. The infinities end at the limits, whereas
    // NaN has no order and gives no level.
    const Case cases[] = {
        { juce::var(), std::nullopt },
        { juce::var(nan), std::nullopt },
        { juce::var("nan"), std::nullopt },
        { juce::var(0.0), 1.0f },
        { juce::var("-6"), static_cast<float>(std::pow(10.0, -0.3)) },
        { juce::var(-127.9), static_cast<float>(std::pow(10.0, -127.9 / 20.0)) },
        { juce::var(-128.0), 0.0f },
        { juce::var(-200.0), 0.0f },
        { juce::var(-infinity), 0.0f },
        { juce::var(1.0e6), maximumGain },
        { juce::var(infinity), maximumGain },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.toString());
        const auto level = storedLevel::fromVar(c.stored);
        // Stops the test on a mismatch, so that level is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(level.has_value(), c.gain.has_value());
        if (c.gain)
        {
            EXPECT_FLOAT_EQ(level->toGain(), *c.gain);
        }
    }
}

} // namespace

} // namespace storedLevelTests
} // namespace tamberly
