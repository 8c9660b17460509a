#include "model/PresetMetadata.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace presetMetadataTests
{

namespace
{

TEST(PresetMetadata, SurvivesTheTreeWithTimesInBasicForm)
{
    const PresetMetadata metadata { "Live set", 3, juce::Time(1765880000123), juce::Time(1765880999000) };
    const auto node = PresetMetadata::toValueTree(metadata);
    EXPECT_TRUE(node.hasType("Preset"));
    EXPECT_FALSE(node["dateCreated"].toString().contains("-"));
    EXPECT_FALSE(node["dateCreated"].toString().contains(":"));
    EXPECT_EQ(PresetMetadata::fromValueTree(test::throughXml(node)), metadata);
}

TEST(PresetMetadata, MissingOrUnreadableValuesReadAsNothing)
{
    juce::ValueTree node("Preset");
    node.setProperty("dateModified", "yesterday", nullptr);
    EXPECT_EQ(PresetMetadata::fromValueTree(node), PresetMetadata {});
}

} // namespace

} // namespace presetMetadataTests
} // namespace tamberly
