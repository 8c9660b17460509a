/*
 * Checks the conversions between 7-bit MIDI values and levels, pan positions, preamp gains and
 * integer amounts. Both directions are tested, along with input beyond the range and ranges
 * without width.
 */
#include "midi/MidiValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace midiValueConversionsTests
{

namespace
{

using namespace tamberly::midi::conversions;

utils::Level decibels(double value)
{
    return utils::Decibels(value).toLevel();
}

TEST(MidiValueConversions, LevelsFollowTheirSkewedCurvesBothWays)
{
    struct Case
    {
        int value;
        float mixerDecibels;
        float outputDecibels;
    };
    // The floor of the mixer curve is silence, which reads as -128 dB.
    const Case cases[] = {
        { 0, -128.0f, -127.0f },
        { 64, -7.853f, -24.746f },
        { 95, -0.054f, -11.141f },
        { 127, 6.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const auto value = static_cast<Value>(c.value);
        EXPECT_NEAR(toMixerLevel(value).toDecibels(), c.mixerDecibels, 0.01f);
        EXPECT_NEAR(toOutputLevel(value).toDecibels(), c.outputDecibels, 0.01f);
        // Going to a level and back must return the same step, so the curve and its inverse have
        // to change together.
        EXPECT_EQ(fromMixerLevel(toMixerLevel(value)), value);
        EXPECT_EQ(fromOutputLevel(toOutputLevel(value)), value);
    }
    EXPECT_EQ(toMixerLevel(0).toGain(), 0.0f);
    // Unlike the mixer curve, the output curve ends at -127 dB, which is quiet but still above
    // zero gain.
    EXPECT_GT(toOutputLevel(0).toGain(), 0.0f);
    // Step 95 reads -0.054 dB, so 0 dB lands on it and not on an exact step of its own.
    EXPECT_EQ(fromMixerLevel(decibels(0.0)), 95);
    EXPECT_EQ(fromMixerLevel(decibels(20.0)), 127);
    EXPECT_EQ(fromOutputLevel(utils::Level {}), 0);
}

// There are 64 steps to the left of centre but 63 to the right: 32 gives (32 - 64) / 64 = -0.5,
// while 127 reaches 1.0. A value of 255 is held at full right.
TEST(MidiValueConversions, PanCentreIsSixtyFour)
{
    struct Case
    {
        int value;
        float pan;
    };
    const Case cases[] = { { 0, -1.0f }, { 32, -0.5f }, { 64, 0.0f }, { 127, 1.0f }, { 255, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(toPan(static_cast<Value>(c.value)).value(), c.pan);
    }
    EXPECT_EQ(fromPan(*vov::PanPosition::construct(-1.0f)), 0);
    EXPECT_EQ(fromPan(vov::PanPosition {}), 64);
    EXPECT_EQ(fromPan(*vov::PanPosition::construct(1.0f)), 127);
}

TEST(MidiValueConversions, RangesAreLinearAndOneWithoutWidthGivesItsMinimum)
{
    const vov::GainRange gain { decibels(0.0), decibels(70.0) };
    EXPECT_NEAR(toPreampGain(gain, 0).toDecibels(), 0.0f, 1e-4f);
    EXPECT_NEAR(toPreampGain(gain, 127).toDecibels(), 70.0f, 1e-4f);
    // 35 of 70 dB is 63.5 steps, which rounds up to 64.
    EXPECT_EQ(fromPreampGain(gain, decibels(35.0)), 64);
    EXPECT_EQ(fromPreampGain(gain, decibels(80.0)), 127);

    const vov::GainRange flat { decibels(20.0), decibels(20.0) };
    // A range without width would divide by zero, so the position is 0 even for a level above it.
    EXPECT_EQ(fromPreampGain(flat, decibels(20.0)), 0);
    EXPECT_EQ(fromPreampGain(flat, decibels(30.0)), 0);
    EXPECT_EQ(toPreampGain(flat, 127), flat.minimum);
    EXPECT_FALSE(std::isnan(toPreampGain(flat, 64).toGain()));

    struct Case
    {
        vov::ValueWithRange<int> amount;
        int position;
        int atZero;
        int atTop;
    };
    // Amounts drop the fraction where gains round: 128 / 255 * 127 is about 63.7 and gives 63. An
    // amount above its range, such as 12 in 0 to 10, counts as the maximum, but a range without
    // width gives 0.
    const Case cases[] = {
        { { 128, 0, 255 }, 63, 0, 255 },
        { { 10, 0, 10 }, 127, 0, 10 },
        { { 12, 0, 10 }, 127, 0, 10 },
        { { 7, 7, 7 }, 0, 7, 7 },
        { { 8, 7, 7 }, 0, 7, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amount.min << " to " << c.amount.max);
        EXPECT_EQ(fromAmount(c.amount), c.position);
        EXPECT_EQ(toAmount(c.amount, 0), c.atZero);
        EXPECT_EQ(toAmount(c.amount, 127), c.atTop);
    }

    // Ranges a device might report that single precision or an int cannot take in.
    constexpr auto top = std::numeric_limits<int>::max();
    constexpr auto bottom = std::numeric_limits<int>::min();
    // Near the top of int, floats lie 128 apart, so top - 40 and top would become the same number
    // and the range would seem to have no width.
    EXPECT_EQ(fromAmount({ top, top - 40, top }), 127);
    // The width here is 2^32 - 1, too large for an int, so max - min must be computed in a wider
    // type.
    EXPECT_EQ(fromAmount({ 0, bottom, top }), 63);
    EXPECT_EQ(toAmount({ 0, bottom, top }, 0), bottom);
    EXPECT_EQ(toAmount({ 0, bottom, top }, 127), top);
}

} // namespace

} // namespace midiValueConversionsTests
