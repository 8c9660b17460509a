/*
 * Pins how vov::storedNumber turns a juce::var into a number or a bool, where an empty optional
 * means refused. The first test feeds it text, which is what a property becomes once it has passed
 * through XML; the second feeds it typed vars as a live tree holds them. The expected values mark
 * the edges of int, int64 and double, so that nothing wraps or is cast out of range.
 */
#include "vov/StoredNumber.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace storedNumberTests
{

namespace
{

// Each text as a settings file gives it back: a property read from XML is text.
juce::var storedText(const char* text)
{
    // The text is pasted into the attribute unescaped, so a case must not contain a quote, an
    // ampersand or an angle bracket.
    const auto tree = juce::ValueTree::fromXml(juce::String("<Node value=\"") + text + "\"/>");
    return tree["value"];
}

// A number ends at the first character that does not fit it, and for the integer types the point
// and the exponent do not fit: " -7.9dB" gives -7.9 as a double but -7 as an int, and "1e-5" gives
// the integer 1.
TEST(StoredNumber, TextReadsAsItsLeadingNumberAndWhatNoTypeHoldsIsRefused)
{
    struct Case
    {
        const char* text;
        std::optional<double> asDouble;
        std::optional<juce::int64> asInt64;
        std::optional<int> asInt;
        bool asBool;
    };
    constexpr auto intMin = std::numeric_limits<int>::min();
    const Case cases[] = {
        { "42", 42.0, 42, 42, true },
        { " -7.9dB", -7.9, -7, -7, true },
        { "0", 0.0, 0, 0, false },
        { "true", std::nullopt, std::nullopt, std::nullopt, true },
        { "Yes ", std::nullopt, std::nullopt, std::nullopt, true },
        { "abc", std::nullopt, std::nullopt, std::nullopt, false },
        { "", std::nullopt, std::nullopt, std::nullopt, false },
        // The framework negates INT_MIN as an int here.
        { "-2147483648", -2147483648.0, -2147483648LL, intMin, true },
        { "2147483648", 2147483648.0, 2147483648LL, std::nullopt, true },
        { "-9223372036854775808", -9223372036854775808.0, std::numeric_limits<juce::int64>::min(), std::nullopt,
            true },
        { "99999999999999999999", 1e20, std::nullopt, std::nullopt, true },
        { "4294967296", 4294967296.0, 4294967296LL, std::nullopt, true },
        // The framework's reader overflows an int while gathering these exponents.
        { "1e6666666666666666666666666666666666666640", std::nullopt, 1, 1, true },
        { "-1e400", std::nullopt, -1, -1, true },
        { "1e-5", 1e-5, 1, 1, true },
        { "inf", std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto stored = storedText(c.text);
        EXPECT_EQ(vov::storedNumber::toDouble(stored), c.asDouble);
        EXPECT_EQ(vov::storedNumber::toInt64(stored), c.asInt64);
        EXPECT_EQ(vov::storedNumber::toInt(stored), c.asInt);
        // toBool returns an optional too, so text that is no number must still give a definite
        // false, not an empty result.
        EXPECT_EQ(vov::storedNumber::toBool(stored), c.asBool);
    }
}

TEST(StoredNumber, ValuesHeldInTheTreeAreCheckedAgainstTheType)
{
    using vov::storedNumber::toInt;
    EXPECT_EQ(toInt(juce::var()), std::nullopt);
    EXPECT_EQ(vov::storedNumber::toBool(juce::var()), std::nullopt);
    EXPECT_EQ(vov::storedNumber::toIntOr(juce::var(), -1), -1);
    EXPECT_EQ(toInt(juce::var(true)), 1);
    // Cut to 32 bits this would be 705032704, a plausible but wrong number, so it has to be
    // refused.
    EXPECT_EQ(toInt(juce::var(juce::int64 { 5'000'000'000 })), std::nullopt);
    EXPECT_EQ(vov::storedNumber::toInt64(juce::var(juce::int64 { 5'000'000'000 })), 5'000'000'000);
    // A double beyond int, or not a number, is no int; the cast would be undefined.
    EXPECT_EQ(toInt(juce::var(-3.7)), -3);
    EXPECT_EQ(toInt(juce::var(1e300)), std::nullopt);
    EXPECT_EQ(toInt(juce::var(std::nan(""))), std::nullopt);
    // This is 2^63, one past the largest int64. That largest value itself rounds up to 2^63 as a
    // double, so a plain "not greater than max" check would let it through. The lower limit,
    // -2^63, is exact and is accepted below.
    EXPECT_EQ(vov::storedNumber::toInt64(juce::var(9223372036854775808.0)), std::nullopt);
    EXPECT_EQ(vov::storedNumber::toInt64(juce::var(-9223372036854775808.0)), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ(vov::storedNumber::toDouble(juce::var(2.5)), 2.5);
    // Going through int first would turn 0.5 into 0 and so into false.
    EXPECT_EQ(vov::storedNumber::toBool(juce::var(0.5)), true);
}

} // namespace

} // namespace storedNumberTests
