/*
 * Pins the stored form of the enums, identifiers and the enabled flag that juce::VariantConverter
 * handles. Values go through toVar and fromVar directly and also through a tree saved as XML,
 * where numbers and booleans come back as text. The remaining tests fix the exact texts written,
 * what is written for a number without an enumerator, and what unknown input reads as. A changed
 * text here means that settings already saved would no longer read back as the same value.
 */
#include "vov/VariantConverters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace variantConverterTests
{

namespace
{

// Writes the value as a property of a tree, saves the tree as XML and reads it back: the road
// that settings and presets take.
template <typename T>
T throughSavedTree(const T& value)
{
    // The node's type name plays no part in the result; only the property is read back.
    juce::ValueTree tree("Device");
    tree.setProperty("value", juce::VariantConverter<T>::toVar(value), nullptr);
    // XML keeps no type for the property: an int 774 goes in and the text "774" comes out, so
    // fromVar has to cope with both forms.
    const auto restored = juce::ValueTree::fromXml(tree.toXmlString());
    return juce::VariantConverter<T>::fromVar(restored["value"]);
}

// Checks both roads for each value given: the var just as toVar made it, and the text left after
// XML. The list is written by hand, so a new enumerator is covered only once it is added to the
// caller's list.
template <typename Enum>
void expectEveryEnumeratorSurvives(const std::vector<Enum>& values)
{
    for (const auto value : values)
    {
        // The trace shows the enumerator's number, as a failure inside the loop would not
        // otherwise tell which value it concerns.
        SCOPED_TRACE(static_cast<int>(value));
        EXPECT_EQ(juce::VariantConverter<Enum>::fromVar(juce::VariantConverter<Enum>::toVar(value)), value);
        EXPECT_EQ(throughSavedTree(value), value);
    }
}

TEST(VariantConverters, EveryEnumeratorSurvivesARoundTrip)
{
    // The enum is named explicitly because it cannot be deduced from a braced list.
    expectEveryEnumeratorSurvives<vov::VelvaneMode>({ vov::VelvaneMode::presence, vov::VelvaneMode::presenceAndDrive });
    expectEveryEnumeratorSurvives<vov::ImpedanceMode>(
        { vov::ImpedanceMode::low, vov::ImpedanceMode::zeq110, vov::ImpedanceMode::med, vov::ImpedanceMode::high });
    expectEveryEnumeratorSurvives<vov::DigitalIoMode>(
        { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat });
    expectEveryEnumeratorSurvives<vov::LedBrightness>(
        { vov::LedBrightness::low, vov::LedBrightness::medium, vov::LedBrightness::high });
    expectEveryEnumeratorSurvives<vov::MultiAutoGainState>({ vov::MultiAutoGainState::idle,
        vov::MultiAutoGainState::selection, vov::MultiAutoGainState::inProgress, vov::MultiAutoGainState::showResult });
    expectEveryEnumeratorSurvives<vov::MonitorGroup>(
        { vov::MonitorGroup::main, vov::MonitorGroup::alternate, vov::MonitorGroup::alternate2 });
    expectEveryEnumeratorSurvives<vov::InterfaceModeType>(
        { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion });
    expectEveryEnumeratorSurvives<vov::StreamingMode>(
        { vov::StreamingMode::off, vov::StreamingMode::videoCall, vov::StreamingMode::streaming });
    expectEveryEnumeratorSurvives<vov::DirectMonitorMode>(
        { vov::DirectMonitorMode::mono, vov::DirectMonitorMode::stereo });
}

// The round trips above would still pass if toVar and fromVar changed a text together; these
// literals catch that. The text need not match the enumerator's name: alternate2 is stored as
// "Alt2".
TEST(VariantConverters, StoredNamesAreTheFixedTexts)
{
    using juce::VariantConverter;
    EXPECT_EQ(VariantConverter<vov::ImpedanceMode>::toVar(vov::ImpedanceMode::med), juce::var("med"));
    EXPECT_EQ(VariantConverter<vov::MonitorGroup>::toVar(vov::MonitorGroup::alternate2), juce::var("Alt2"));
    EXPECT_EQ(
        VariantConverter<vov::VelvaneMode>::toVar(vov::VelvaneMode::presenceAndDrive), juce::var("presenceAndDrive"));
    EXPECT_EQ(VariantConverter<vov::DirectMonitorMode>::toVar(vov::DirectMonitorMode::stereo), juce::var("stereo"));
    EXPECT_EQ(VariantConverter<vov::InterfaceModeType>::toVar(vov::InterfaceModeType::adatExpansion),
        juce::var("adatExpansion"));
}

// The converters differ in what they write for a number that no enumerator has, and each outcome
// is pinned: void, a string, or the text of a default mode.
TEST(VariantConverters, NumbersWithoutANameWriteVoidOrTheFallbackText)
{
    using juce::VariantConverter;
    EXPECT_TRUE(VariantConverter<vov::VelvaneMode>::toVar(static_cast<vov::VelvaneMode>(5)).isVoid());
    EXPECT_TRUE(VariantConverter<vov::LedBrightness>::toVar(static_cast<vov::LedBrightness>(7)).isVoid());
    EXPECT_TRUE(VariantConverter<vov::MonitorGroup>::toVar(static_cast<vov::MonitorGroup>(3)).isVoid());

    const auto emptyMode = VariantConverter<vov::DirectMonitorMode>::toVar(static_cast<vov::DirectMonitorMode>(0));
    // Unlike the void results above, this one must be a string var, so the type is checked before
    // the text.
    EXPECT_TRUE(emptyMode.isString());
    EXPECT_EQ(emptyMode.toString(), "");

    // The number is lost on writing: 2 and 3 both become "main", and so would read back as
    // InterfaceModeType::main.
    EXPECT_EQ(
        VariantConverter<vov::InterfaceModeType>::toVar(static_cast<vov::InterfaceModeType>(2)), juce::var("main"));
    EXPECT_EQ(
        VariantConverter<vov::InterfaceModeType>::toVar(static_cast<vov::InterfaceModeType>(3)), juce::var("main"));
    EXPECT_EQ(VariantConverter<vov::StreamingMode>::toVar(static_cast<vov::StreamingMode>(9)), juce::var("off"));
}

// Reading never fails: void, a number or text in the wrong case falls back to a default of the
// type. The default is the type's own choice, for example the highest LED brightness but the
// lowest impedance.
TEST(VariantConverters, UnknownTextReadsAsEachTypesDefault)
{
    using juce::VariantConverter;
    struct Case
    {
        juce::var stored;
        const char* what;
    };
    // Several of these are near misses of a real name, such as "Mono" for "mono", which shows that
    // matching is case-sensitive. The second member only labels the failure trace.
    const Case unknownTexts[] = { { juce::var(), "void" }, { juce::var("Medium"), "capitalised" },
        { juce::var("Mono"), "other case" }, { juce::var("alt"), "lower case" }, { juce::var(1), "a number" } };
    // Every input goes to every converter, so a near miss for one type is plain unknown text for
    // the others.
    for (const auto& c : unknownTexts)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VariantConverter<vov::VelvaneMode>::fromVar(c.stored), vov::VelvaneMode::presence);
        EXPECT_EQ(VariantConverter<vov::ImpedanceMode>::fromVar(c.stored), vov::ImpedanceMode::low);
        EXPECT_EQ(VariantConverter<vov::DigitalIoMode>::fromVar(c.stored), vov::DigitalIoMode::coaxialSpdif);
        EXPECT_EQ(VariantConverter<vov::LedBrightness>::fromVar(c.stored), vov::LedBrightness::high);
        EXPECT_EQ(VariantConverter<vov::MultiAutoGainState>::fromVar(c.stored), vov::MultiAutoGainState::idle);
        EXPECT_EQ(VariantConverter<vov::MonitorGroup>::fromVar(c.stored), vov::MonitorGroup::main);
        EXPECT_EQ(VariantConverter<vov::InterfaceModeType>::fromVar(c.stored), vov::InterfaceModeType::main);
        EXPECT_EQ(VariantConverter<vov::StreamingMode>::fromVar(c.stored), vov::StreamingMode::off);
        EXPECT_EQ(VariantConverter<vov::DirectMonitorMode>::fromVar(c.stored), vov::DirectMonitorMode::mono);
    }
    // The counterpart to "alt" above: the exact stored text is accepted.
    EXPECT_EQ(VariantConverter<vov::MonitorGroup>::fromVar("Alt2"), vov::MonitorGroup::alternate2);
    // The impedance's display name is not its stored name.
    EXPECT_EQ(VariantConverter<vov::ImpedanceMode>::fromVar("medium"), vov::ImpedanceMode::low);
}

// An identifier is written as an int, and the invalid one as the text "-". Reading must therefore
// tell three forms apart: the dash, an int, and the digits that an int becomes in XML.
TEST(VariantConverters, IdentifiersStoreUnsetAsDash)
{
    using juce::VariantConverter;
    EXPECT_EQ(VariantConverter<vov::SourceId>::toVar(vov::SourceId::invalid), juce::var("-"));
    EXPECT_EQ(VariantConverter<vov::SourceId>::fromVar("-"), vov::SourceId::invalid);
    EXPECT_TRUE(VariantConverter<vov::SourceId>::toVar(vov::SourceId { 774 }).isInt());
    EXPECT_EQ(throughSavedTree(vov::SourceId { 774 }), vov::SourceId { 774 });
    EXPECT_EQ(throughSavedTree(vov::SourceId::invalid), vov::SourceId::invalid);
    EXPECT_EQ(throughSavedTree(vov::DestinationId::invalid), vov::DestinationId::invalid);
    // A negative identifier also starts with a dash once it is text, so "-2" must be read as a
    // number and not as unset.
    EXPECT_EQ(throughSavedTree(vov::DestinationId { -2 }), vov::DestinationId { -2 });
    EXPECT_EQ(VariantConverter<vov::SourceId>::fromVar("12"), vov::SourceId { 12 });
    // Only the exact text "-" is unset; other text reads as a number.
    EXPECT_EQ(VariantConverter<vov::DestinationId>::fromVar("none"), vov::DestinationId { 0 });

    // A mix identifier is written as a plain int as well.
    EXPECT_EQ(VariantConverter<vov::MixId>::toVar(vov::MixId { 3 }), juce::var(3));
    EXPECT_EQ(throughSavedTree(vov::MixId { 3 }), vov::MixId { 3 });
}

// The flag is a bool var when written but text after XML, so reading accepts more than bools: the
// int 1 is enabled, and a void var, as a missing property gives, is disabled.
TEST(VariantConverters, EnabledIsStoredAsABoolean)
{
    using juce::VariantConverter;
    EXPECT_TRUE(VariantConverter<vov::Enabled>::toVar(vov::Enabled { true }).isBool());
    EXPECT_EQ(throughSavedTree(vov::Enabled { true }), vov::Enabled { true });
    EXPECT_EQ(throughSavedTree(vov::Enabled { false }), vov::Enabled { false });
    EXPECT_EQ(VariantConverter<vov::Enabled>::fromVar(juce::var(1)), vov::Enabled { true });
    EXPECT_EQ(VariantConverter<vov::Enabled>::fromVar(juce::var()), vov::Enabled { false });
}

} // namespace

} // namespace variantConverterTests
