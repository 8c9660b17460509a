/*
 * Checks the text under which enumerations are stored, and what is read or written when a text or
 * value has no match. Two templates run the round trip over a whole table of named values, so a
 * new table entry is covered without a change here, while an enumerator left out of its table
 * would go unnoticed. Separate tests pin the defaults, the seconds behind each count-in and the
 * mapping of power modes.
 */
#include "model/AutoGainCountIn.h"
#include "model/DevicePowerMode.h"
#include "model/DeviceSettingValues.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamberly
{
namespace storedEnumerationTests
{

namespace
{

// The value goes through XML, so fromVar gets text here, as it would from a saved file, and not
// the var that toVar produced.
template <typename T>
T throughSavedTree(const T& value)
{
    juce::ValueTree tree("Device");
    tree.setProperty("value", juce::VariantConverter<T>::toVar(value), nullptr);
    return juce::VariantConverter<T>::fromVar(test::throughXml(tree)["value"]);
}

template <typename Enum, std::size_t size>
void expectEveryEnumeratorSurvives(const std::array<vov::NamedValue<Enum>, size>& table)
{
    for (const auto& entry : table)
    {
        SCOPED_TRACE(std::string(entry.name));
        const auto stored = juce::VariantConverter<Enum>::toVar(entry.value);
        // The length is passed along because a name given by pointer and size needn't end in a
        // null character.
        EXPECT_EQ(stored.toString(), juce::String(entry.name.data(), entry.name.size()));
        EXPECT_EQ(throughSavedTree(entry.value), entry.value);
    }
}

TEST(StoredEnumerations, EveryEnumeratorSurvivesASavedTree)
{
    expectEveryEnumeratorSurvives(storedNames::clockSyncState);
    expectEveryEnumeratorSurvives(storedNames::gainLumbrelColour);
    expectEveryEnumeratorSurvives(storedNames::autoGainCountIn);
}

TEST(StoredEnumerations, TextThatNamesNothingReadsAsEachDefault)
{
    // Apart from unknown words, this tries a void var, an empty text, digits as text and a real
    // int. The last two show that values are matched by name and not by their number: 2 still
    // gives the default.
    for (const auto& stored : { juce::var(), juce::var(""), juce::var("Synced"), juce::var("5"), juce::var(2) })
    {
        SCOPED_TRACE(stored.toString());
        EXPECT_EQ(juce::VariantConverter<ClockSyncState>::fromVar(stored), ClockSyncState::notSynced);
        EXPECT_EQ(juce::VariantConverter<GainLumbrelColour>::fromVar(stored), GainLumbrelColour::green);
        EXPECT_EQ(juce::VariantConverter<AutoGainCountIn>::fromVar(stored), AutoGainCountIn::off);
    }
}

TEST(StoredEnumerations, ValuesWithoutANameWriteEmptyTextOrVoid)
{
    // The casts make values that have no entry in the tables. A clock sync state then writes an
    // empty string and the other two a void var. Both forms read back as the default, as the test
    // above shows.
    const auto syncState = juce::VariantConverter<ClockSyncState>::toVar(static_cast<ClockSyncState>(5));
    EXPECT_TRUE(syncState.isString());
    EXPECT_EQ(syncState.toString(), "");
    EXPECT_TRUE(juce::VariantConverter<GainLumbrelColour>::toVar(static_cast<GainLumbrelColour>(7)).isVoid());
    EXPECT_TRUE(juce::VariantConverter<AutoGainCountIn>::toVar(static_cast<AutoGainCountIn>(5)).isVoid());
}

TEST(AutoGainCountIn, SecondsComeFromTheStoredName)
{
    // The empty optional keeps "no count-in" apart from a count of 0 seconds. A value without a
    // stored name, such as 9, has no seconds either.
    EXPECT_EQ(getCountInSeconds(AutoGainCountIn::off), std::nullopt);
    EXPECT_EQ(getCountInSeconds(AutoGainCountIn::fiveSeconds), 5.0);
    EXPECT_EQ(getCountInSeconds(AutoGainCountIn::tenSeconds), 10.0);
    EXPECT_EQ(getCountInSeconds(AutoGainCountIn::twentySeconds), 20.0);
    EXPECT_EQ(getCountInSeconds(AutoGainCountIn::thirtySeconds), 30.0);
    EXPECT_EQ(getCountInSeconds(static_cast<AutoGainCountIn>(9)), std::nullopt);
}

TEST(DevicePowerMode, EveryLowPowerStateOfTheDeviceIsLowPower)
{
    EXPECT_TRUE(DevicePowerMode::fromVovPowerMode(vov::PowerMode::normal).isInNormalMode());
    // Two device states, waiting and latched, fold into the one low-power mode.
    EXPECT_TRUE(DevicePowerMode::fromVovPowerMode(vov::PowerMode::waiting).isInLowPowerMode());
    EXPECT_TRUE(DevicePowerMode::fromVovPowerMode(vov::PowerMode::latched).isInLowPowerMode());
}

TEST(DevicePowerMode, OnlyTheExactLowPowerNameReadsAsLowPower)
{
    const DevicePowerMode low { DevicePowerMode::Mode::lowPower };
    const DevicePowerMode normal { DevicePowerMode::Mode::normalPower };
    EXPECT_EQ(DevicePowerMode::toValueTreeString(low), "lowPower");
    EXPECT_EQ(DevicePowerMode::toValueTreeString(normal), "normalPower");
    EXPECT_EQ(DevicePowerMode::fromValueTreeString("lowPower"), low);
    // The last two texts differ from the accepted one by a capital and by a trailing space, so
    // reading neither ignores case nor trims. Whatever doesn't match falls back to normal power.
    for (const char* text : { "normalPower", "", "LowPower", "lowPower " })
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(DevicePowerMode::fromValueTreeString(text), normal);
    }
}

} // namespace

} // namespace storedEnumerationTests
} // namespace tamberly
