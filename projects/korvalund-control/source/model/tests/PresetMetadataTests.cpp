#include "model/PresetMetadata.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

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

// A version beyond an int once read as 0, so that a file of a far later format passed for one of
// the first: it is refused now, whatever the number's size or sign.
TEST(PresetMetadata, AVersionNoIntHoldsIsRefused)
{
    struct Case
    {
        const char* stored;
        std::optional<int> version;
    };
    const Case cases[] = {
        { "1", 1 },
        { "2147483647", 2147483647 },
        { "-3", -3 },
        { "2147483648", std::nullopt },
        { "4294967297", std::nullopt },
        { "-99999999999999999999", std::nullopt },
        { "first", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        juce::ValueTree node("Preset");
        node.setProperty("name", "Live", nullptr);
        node.setProperty("version", c.stored, nullptr);
        const auto read = PresetMetadata::fromValueTree(test::throughXml(node));
        ASSERT_EQ(read.has_value(), c.version.has_value());
        if (read)
        {
            EXPECT_EQ(read->version, *c.version);
        }
        else
        {
            EXPECT_EQ(read.error().what(), "its format version is no number this application can read");
        }
    }
}

} // namespace

} // namespace presetMetadataTests
} // namespace tamberly
