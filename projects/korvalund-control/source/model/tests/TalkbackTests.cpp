/*
 * Checks how the talkback state is stored as a tree node and read back, above all its optional
 * source level, which is spread over three properties: the value and its two bounds. The value
 * decides whether there is a level at all. The other tests cover the order of destinations, the
 * list of routed mixes and finding the talkback node below a device node.
 */
#include "model/Talkback.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamberly
{
namespace talkbackTests
{

namespace
{

Talkback::Destination destination(int mix, bool routed)
{
    return { vov::MixId { mix }, routed };
}

TEST(Talkback, SurvivesTheTreeWithAndWithoutALevel)
{
    Talkback withLevel { true, { destination(1, true), destination(2, false) },
        vov::ValueWithRange<utils::Level> { utils::Level { 0.0f }, utils::Level { 0.0f }, utils::Level { 1.0f } } };
    const Talkback withoutLevel { false, { destination(3, true) }, std::nullopt };

    const auto node = Talkback::toValueTree(withLevel);
    const char* order[] = { "isActive", "sourceLevel", "sourceLevelMin", "sourceLevelMax" };
    // The loop asks for four names by index, so a wrong count has to stop the test here.
    ASSERT_EQ(node.getNumProperties(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(node.getPropertyName(i).toString(), order[i]);
    // Gain 0.0 is stored as the floor of -128 dB and has to come back as gain 0.0 for the
    // comparison below to hold.
    EXPECT_EQ(static_cast<double>(node["sourceLevel"]), -128.0);
    EXPECT_EQ(Talkback::fromValueTree(test::throughXml(node)), withLevel);

    const auto plain = Talkback::toValueTree(withoutLevel);
    // Without a level, isActive is the one property left; the destinations aren't stored as
    // properties of this node.
    EXPECT_EQ(plain.getNumProperties(), 1);
    EXPECT_EQ(Talkback::fromValueTree(test::throughXml(plain)), withoutLevel);
}

TEST(Talkback, LevelReadsOnlyWithItsValue)
{
    juce::ValueTree boundsOnly { "Talkback" };
    boundsOnly.setProperty("sourceLevelMin", -60.0, nullptr);
    boundsOnly.setProperty("sourceLevelMax", 0.0, nullptr);
    EXPECT_EQ(Talkback::fromValueTree(boundsOnly)->sourceLevel, std::nullopt);

    juce::ValueTree valueOnly { "Talkback" };
    valueOnly.setProperty("sourceLevel", -20.0, nullptr);
    const auto level = Talkback::fromValueTree(valueOnly)->sourceLevel;
    ASSERT_TRUE(level.has_value());
    // -20 dB is 10^(-20/20) = 0.1. The missing minimum reads as gain 1.0, which lies above the
    // value, yet the value isn't pulled up to it.
    EXPECT_NEAR(level->value.toGain(), 0.1f, 1e-6f);
    EXPECT_EQ(level->min, utils::Level { 1.0f }) << "a missing bound is 0 dB";

    juce::ValueTree notANumber { "Talkback" };
    // A NaN counts as no value, so the level is left out as if the property were missing.
    notANumber.setProperty("sourceLevel", std::nan(""), nullptr);
    EXPECT_EQ(Talkback::fromValueTree(notANumber)->sourceLevel, std::nullopt);

    // The node type matters here: a node of another type gives an empty optional, not a default
    // talkback.
    EXPECT_EQ(Talkback::fromValueTree(juce::ValueTree { "Mix" }), std::nullopt);
    EXPECT_EQ(Talkback::Destination::fromValueTree(juce::ValueTree { "Mix" }), std::nullopt);
}

TEST(Talkback, DestinationOrderCountsAndRoutedMixesKeepIt)
{
    // Both hold the same two destinations with the same flags, in swapped order, and still differ.
    const Talkback a { false, { destination(1, true), destination(2, false) }, std::nullopt };
    const Talkback b { false, { destination(2, false), destination(1, true) }, std::nullopt };
    EXPECT_NE(a, b);

    // Mix 2 isn't routed and drops out; 1 and 3 stay in their order.
    const auto routed = Talkback::toRoutedMixes({ destination(1, true), destination(2, false), destination(3, true) });
    EXPECT_EQ(routed, (std::vector<vov::MixId> { vov::MixId { 1 }, vov::MixId { 3 } }));
    EXPECT_TRUE(Talkback::toRoutedMixes({}).empty());
}

TEST(Talkback, DeviceNodeWithoutTalkbackHasNone)
{
    juce::ValueTree device { "Device" };
    EXPECT_EQ(getTalkback(device), std::nullopt);
    const Talkback talkback { true, { destination(0, true) }, std::nullopt };
    device.appendChild(Talkback::toValueTree(talkback), nullptr);
    EXPECT_EQ(getTalkback(device), talkback);
}

} // namespace

} // namespace talkbackTests
} // namespace tamberly
