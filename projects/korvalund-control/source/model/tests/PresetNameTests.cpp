#include "model/PresetName.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace presetNameTests
{

namespace
{

TEST(PresetName, NamesThatCouldLeaveTheFolderOrHideTheFileAreRefused)
{
    struct Case
    {
        juce::String name;
        bool accepted;
    };
    const Case cases[] = {
        { "Live", true },
        { juce::String::fromUTF8("Live 2 (drums) \u2013 \u00fcn\u00efcode"), true },
        { "v1.2", true },
        { juce::String::repeatedString("a", 100), true },
        { juce::String::repeatedString(juce::String::fromUTF8("\u00e4"), 100), true },
        { juce::String::repeatedString("a", 101), false },
        { "", false },
        { "   ", false },
        { "../x", false },
        { "..", false },
        { "a..b", false },
        { "a/b", false },
        { "a\\b", false },
        { "/etc/passwd", false },
        { ".hidden", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { juce::String::charToString(0x7f), false },
        { juce::String::charToString(0x85), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.toStdString());
        const auto result = presetName::check(c.name);
        EXPECT_EQ(result.has_value(), c.accepted);
        if (! result)
            EXPECT_FALSE(result.error().what().empty());
    }
}

} // namespace

} // namespace presetNameTests
} // namespace tamberly
