#include "korvalund/platform/VersionConversions.h"

#include <gtest/gtest.h>

namespace versionConversionsTests
{

namespace
{

using utils::Version;

TEST(VersionConversions, ValueTreeRoundTripAndMissingParts)
{
    const Version version { 4, 2, 1, 1234 };
    const auto tree = korvalund::toValueTree(version);
    EXPECT_TRUE(tree.hasType("Version"));
    EXPECT_TRUE(tree.getProperty("build").isInt());
    EXPECT_EQ(korvalund::fromValueTree<Version>(tree), version);

    juce::ValueTree onlyMajor("Version");
    onlyMajor.setProperty("major", 3, nullptr);
    EXPECT_EQ(korvalund::fromValueTree<Version>(onlyMajor), (Version { 3, 0, 0, 0 }));
}

TEST(VersionConversions, TextLeavesOutTrailingZeroParts)
{
    struct Case
    {
        Version version;
        const char* text;
    };
    const Case cases[] = {
        { { 1, 0, 0, 0 }, "1" },
        { { 1, 2, 0, 0 }, "1.2" },
        { { 1, 0, 0, 5 }, "1.0.0.5" },
        { { 3, 0, 2452, 0 }, "3.0.2452" },
        { { 0, 0, 0, 0 }, "0" },
        { { -1, 0, -2, 0 }, "-1.0.-2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::toString(c.version), c.text);
    }
}

TEST(VersionConversions, FromTextReadsLikeTheFramework)
{
    struct Case
    {
        const char* text;
        Version expected;
    };
    const Case cases[] = {
        { "4.2.1", { 4, 2, 1, 0 } },
        { "4.0.2827.0", { 4, 0, 2827, 0 } },
        { "1.x.3", { 1, 0, 3, 0 } },
        { "", { 0, 0, 0, 0 } },
        { "1..2", { 1, 0, 2, 0 } },
        { " 7.-2.3b.4.9", { 7, -2, 3, 4 } },
        { "1.2.3.4.5.6", { 1, 2, 3, 4 } },
        { ".", { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::fromString<Version>(c.text), c.expected);
    }
}

} // namespace

} // namespace versionConversionsTests
