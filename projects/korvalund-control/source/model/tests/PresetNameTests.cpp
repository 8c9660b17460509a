/*
 * Checks which preset names are accepted as file names and how a free name is found when the
 * wanted one is taken. Most cases are rows in a table, run through presetName::check or
 * presetName::findFreeName. The two functions are tied together: a name that findFreeName proposes
 * must also pass check. Limits are counted in UTF-8 bytes, so the rows use characters of one to
 * four bytes.
 */
#include "model/PresetName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    // A single dot inside a name is fine, as in "v1.2", but a leading dot or two dots in a row are
    // refused, even in "a..b". Both kinds of slash are refused, as are control characters,
    // including 0x7f and 0x85 beyond the ASCII ones below the blank.
    const Case cases[] = {
        { "Live", true },
        { juce::String::fromUTF8("Live 2 (drums) \u2013 \u00fcn\u00efcode"), true },
        { "v1.2", true },
        { juce::String::repeatedString(juce::String::fromUTF8("\u00e4"), 100), true },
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

// The file system counts a file name in bytes, and the atomic write's temporary file needs 30 more
// than the name: 225 bytes of UTF-8 is the most a name may take, whatever its script.
TEST(PresetName, TheLimitIsTheBytesTheFileNamesNeed)
{
    // The count is in characters, not bytes: 75 characters of three bytes make 225 bytes.
    const auto repeated = [](const char* utf8, int times)
    { return juce::String::repeatedString(juce::String::fromUTF8(utf8), times); };
    struct Case
    {
        const char* label;
        juce::String name;
        bool accepted;
    };
    // The sums are 112 * 2 + 1 = 225 for the accented name, 75 * 3 = 225 for CJK and 56 * 4 + 1 =
    // 225 for emoji. Each "one past" row comes to 226, and 90 CJK characters take 270.
    const Case cases[] = {
        { "Latin at the limit", repeated("a", 225), true },
        { "Latin one past", repeated("a", 226), false },
        { "accented at the limit", repeated("\u00e9", 112) + "a", true },
        { "accented one past", repeated("\u00e9", 113), false },
        { "CJK at the limit", repeated("\u97f3", 75), true },
        { "CJK one past", repeated("\u97f3", 75) + "a", false },
        { "CJK that passed a count of 100 characters", repeated("\u97f3", 90), false },
        { "emoji at the limit", repeated("\U0001F3B8", 56) + "a", true },
        { "emoji one past", repeated("\U0001F3B8", 56) + "ab", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto result = presetName::check(c.name);
        EXPECT_EQ(result.has_value(), c.accepted);
        if (! result)
            EXPECT_NE(result.error().what().find("225 bytes"), std::string::npos) << result.error().what();
    }
}

TEST(PresetName, ATakenNameIsNumberedWithinTheLimit)
{
    const auto cjk = juce::String::repeatedString(juce::String::fromUTF8("\u97f3"), 75);
    const auto latin222 = juce::String::repeatedString("a", 222);
    struct Case
    {
        const char* label;
        juce::String name;
        std::vector<juce::String> taken;
        juce::String expected;
    };
    // Numbering starts at 2 and does not parse a number already there, hence "Live 2 2". The CJK
    // name fills all 225 bytes, so one whole character goes: 74 * 3 + 2 = 224. The last name has
    // 224 bytes; dropping "b" leaves a trailing blank, which goes too before " 2" is added.
    const Case cases[] = {
        { "free", "Live", { "Studio" }, "Live" },
        { "taken", "Live", { "Live" }, "Live 2" },
        { "taken twice", "Live", { "Live", "Live 2" }, "Live 3" },
        { "a numbered name is numbered again", "Live 2", { "Live 2" }, "Live 2 2" },
        { "at the limit: a whole character makes room", cjk, { cjk },
            juce::String::repeatedString(juce::String::fromUTF8("\u97f3"), 74) + " 2" },
        { "no blank is left before the number", latin222 + " b", { latin222 + " b" }, latin222 + " 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto isTaken = [&](const juce::String& name)
        { return std::find(c.taken.begin(), c.taken.end(), name) != c.taken.end(); };
        const auto free = presetName::findFreeName(c.name, isTaken);
        ASSERT_TRUE(free.has_value());
        EXPECT_EQ(*free, c.expected);
        EXPECT_TRUE(presetName::check(*free));
    }
    // When every candidate is taken the search ends with no value, so callers must handle an empty
    // result.
    EXPECT_FALSE(presetName::findFreeName("Live", [](const juce::String&) { return true; }).has_value());
}

} // namespace

} // namespace presetNameTests
} // namespace tamberly
