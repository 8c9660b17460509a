/*
 * Pins down the value types that carry control state: which conversions compile, which values can
 * be constructed, and what counts as equal. It also checks how stepping picks the next option, and
 * how enumerators map to display names and to the separate stored names. The tests share no state,
 * so each can be read and run by itself.
 */
#include "vov/ControlValues.h"
#include "vov/StoredNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

namespace controlValueTests
{

namespace
{

using vov::Available;
using vov::Enabled;
using vov::ImpedanceMode;
using vov::ValueWithAvailability;
using vov::ValueWithOptions;

// With implicit conversions a bare bool could land in either flag, and Enabled and Available could
// be swapped in an initialiser without a compile error.
static_assert(! std::is_convertible_v<bool, Enabled> && ! std::is_convertible_v<bool, Available>);
static_assert(! std::is_constructible_v<Enabled, Available> && ! std::is_constructible_v<Available, Enabled>);
static_assert(! std::is_convertible_v<Enabled, bool>, "reads back as a bool only explicitly");
// Four bytes is the size of a float on the usual platforms, which leaves no room for a separate
// validity flag; validity has to be settled at construction.
static_assert(std::is_trivially_copyable_v<vov::PanPosition> && sizeof(vov::PanPosition) == 4);

TEST(PanPosition, OnlyMinusOneToPlusOneCanBeBuilt)
{
    // Both ends of the range are included. These values are exact in binary floating point, so
    // comparing with EXPECT_EQ is sound and shows that the value is stored unchanged.
    for (const float inside : { -1.0f, 1.0f, 0.0f, -0.25f })
    {
        SCOPED_TRACE(inside);
        const auto position = vov::PanPosition::construct(inside);
        ASSERT_TRUE(position.has_value());
        EXPECT_EQ(position->value(), inside);
    }
    // NaN compares false with everything, so a check that only rejects values below -1 or above 1
    // would let it through. The range test must accept what is inside, not reject what is outside.
    for (const float outside : { 1.0001f, -1.5f, std::nanf(""), -INFINITY })
    {
        SCOPED_TRACE(outside);
        EXPECT_EQ(vov::PanPosition::construct(outside), std::nullopt);
    }
    // A default constructed position is the centre, 0.
    EXPECT_EQ(vov::PanPosition {}, vov::PanPosition::construct(0.0f));
}

TEST(ValueWithOptions, EqualOnlyWithTheSameOptionsInTheSameOrder)
{
    using Impedance = ValueWithOptions<ImpedanceMode>;
    const Impedance lowOrHigh { ImpedanceMode::low,
        { { ImpedanceMode::low, Available { true } }, { ImpedanceMode::high, Available { true } } } };
    // An option written without a flag counts as available, so this equals the spelled-out form.
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro arguments at the commas.
    EXPECT_EQ(lowOrHigh, (Impedance { ImpedanceMode::low, { { ImpedanceMode::low }, { ImpedanceMode::high } } }));
    EXPECT_NE(lowOrHigh, (Impedance { ImpedanceMode::low, { { ImpedanceMode::high }, { ImpedanceMode::low } } }));
    // Same options in the same order; only the availability of high differs, and that is enough to
    // make the controls unequal.
    EXPECT_NE(lowOrHigh,
        (Impedance { ImpedanceMode::low, { { ImpedanceMode::low }, { ImpedanceMode::high, Available { false } } } }));
    EXPECT_NE(lowOrHigh, (Impedance { ImpedanceMode::high, lowOrHigh.options }));
}

TEST(ValueWithAvailability, IsAvailableUnlessToldOtherwise)
{
    const vov::ExternalClockFollow on { Enabled { true } };
    EXPECT_EQ(on, (vov::ExternalClockFollow { Enabled { true }, Available { true } }));
    EXPECT_NE(on, (vov::ExternalClockFollow { Enabled { true }, Available { false } }));
    EXPECT_NE(on, vov::ExternalClockFollow { Enabled { false } });
}

TEST(ValueWithRange, ComparesAllThreeAndKeepsOutOfRangeValues)
{
    // The amount lists its value first, then its limits. 12 lies above the limit of 10 and is
    // still read back as 12, so code that needs a value inside the range must check or clamp it
    // itself.
    const vov::Drive drive { Enabled { true }, { 12, 0, 10 } };
    EXPECT_EQ(drive.amount.value, 12);
    EXPECT_NE(drive, (vov::Drive { Enabled { true }, { 12, 0, 11 } }));
    EXPECT_NE(drive, (vov::Drive { Enabled { false }, { 12, 0, 10 } }));
    EXPECT_EQ((vov::Console { Enabled { true }, { 3, 1, 5 } }), (vov::Console { Enabled { true }, { 3, 1, 5 } }));
}

// The search follows the order of the options list, starts after the current value and continues
// from the front when it reaches the end.
TEST(ValueWithOptions, SteppingTakesTheNextAvailableOptionAndWraps)
{
    const Available no { false };
    struct Case
    {
        const char* what;
        ValueWithOptions<ImpedanceMode> control;
        ImpedanceMode expected;
    };
    // In the wrapping case med is at position 1 and high at position 2 is unavailable, so the
    // search returns to position 0 and gives low. In the case after it the current zeq110 is
    // itself unavailable, yet stepping still reaches high. The last two cases have nothing to step
    // to and must return the current value, even for an empty list.
    const Case cases[] = {
        { "next",
            { ImpedanceMode::low, { { ImpedanceMode::low }, { ImpedanceMode::zeq110 }, { ImpedanceMode::high } } },
            ImpedanceMode::zeq110 },
        { "skips unavailable",
            { ImpedanceMode::low, { { ImpedanceMode::low }, { ImpedanceMode::zeq110, no }, { ImpedanceMode::high } } },
            ImpedanceMode::high },
        { "last available wraps",
            { ImpedanceMode::med, { { ImpedanceMode::low }, { ImpedanceMode::med }, { ImpedanceMode::high, no } } },
            ImpedanceMode::low },
        { "current not among the available",
            { ImpedanceMode::zeq110,
                { { ImpedanceMode::low, no }, { ImpedanceMode::zeq110, no }, { ImpedanceMode::high } } },
            ImpedanceMode::high },
        { "none available keeps the value",
            { ImpedanceMode::med, { { ImpedanceMode::low, no }, { ImpedanceMode::high, no } } }, ImpedanceMode::med },
        { "no options keeps the value", { ImpedanceMode::med, {} }, ImpedanceMode::med },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vov::nextAvailableOption(c.control), c.expected);
    }
}

TEST(DisplayNames, MessagesNameInputTypesAndImpedances)
{
    EXPECT_EQ(fmt::format("'{}' is not a valid impedance value when input type is set to '{}'", ImpedanceMode::med,
                  vov::InputType::instrument),
        "'medium' is not a valid impedance value when input type is set to 'instrument'");
    EXPECT_EQ(
        fmt::format("{} {} {}", ImpedanceMode::low, ImpedanceMode::zeq110, ImpedanceMode::high), "low zeq110 high");
    EXPECT_EQ(fmt::format("{} {}", vov::InputType::line, vov::InputType::microphone), "line microphone");
    // A number that matches no enumerator formats as "?" and does not throw, so a message can
    // still be built from an unexpected value.
    EXPECT_EQ(fmt::format("{}", static_cast<ImpedanceMode>(7)), "?");
    EXPECT_EQ(fmt::format("{}", static_cast<vov::InputType>(-1)), "?");
}

// Display and stored names are separate tables: med is shown as "medium" but stored as "med".
// Looking up "medium" as a stored name finds nothing, so the display text must not be written
// where a stored name is expected.
TEST(StoredNames, ImpedanceMedIsStoredUnlikeItsDisplayName)
{
    EXPECT_EQ(vov::findName(vov::storedNames::impedanceMode, ImpedanceMode::med), "med");
    EXPECT_EQ(vov::findValue(vov::storedNames::impedanceMode, "medium"), std::nullopt);
    EXPECT_EQ(vov::findName(vov::storedNames::monitorGroup, vov::MonitorGroup::alternate2), "Alt2");
}

// The whole text has to match, including case: "Mono" and "mono " with a trailing space both give
// nullopt. "off" is no mode either, so a caller has to handle that text separately.
TEST(DirectMonitorMode, NamesMatchExactly)
{
    EXPECT_EQ(vov::directMonitorMode::fromString("mono"), vov::DirectMonitorMode::mono);
    EXPECT_EQ(vov::directMonitorMode::fromString("stereo"), vov::DirectMonitorMode::stereo);
    for (const char* text : { "Mono", "Stereo", "mono ", "", "off" })
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(vov::directMonitorMode::fromString(text), std::nullopt);
    }
    // Direct monitoring and its mode convert by number.
    EXPECT_EQ(static_cast<int>(vov::DirectMonitor::stereo), static_cast<int>(vov::DirectMonitorMode::stereo));
    EXPECT_EQ(static_cast<int>(vov::DirectMonitor::mono), static_cast<int>(vov::DirectMonitorMode::mono));
}

} // namespace

} // namespace controlValueTests
