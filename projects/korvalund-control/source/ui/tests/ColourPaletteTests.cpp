/*
 * Checks how hexadecimal colour text is turned into ARGB values, and that the palette's table
 * holds uniquely named, opaque colours in the expected order.
 */
#include "ui/look/ColourPalette.h"

#include <gtest/gtest.h>

#include <set>

namespace colourPaletteTests
{

namespace
{

TEST(ColourFromHexString, PadsWithFAndSkipsWhatIsNoHexDigit)
{
    struct Case
    {
        const char* text;
        juce::uint32 expected;
    };
    // Every # is removed first, then the text is filled with F at the front to eight characters,
    // and only then are other non-digits skipped. So ABC becomes FFFFFABC, but 12G456 becomes
    // FF12G456, loses its G and ends as the seven digits 0FF12456.
    const Case cases[] = {
        { "#D13333", 0xFFD13333 },
        { "D13333", 0xFFD13333 },
        { "80D13333", 0x80D13333 },
        { "#801E1E20", 0x801E1E20 },
        { "#ABC", 0xFFFFFABC },
        { "#FFF", 0xFFFFFFFF },
        { "", 0xFFFFFFFF },
        { "#12345", 0xFFF12345 },
        { "#12G456", 0x0FF12456 },
        { "#d1#33#33", 0xFFD13333 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tamberly::colourPalette::colourFromHexString(c.text).getARGB(), c.expected);
    }
}

TEST(ColourPalette, HoldsTheNamedOpaqueColours)
{
    const auto entries = tamberly::colourPalette::getEntries();
    EXPECT_EQ(entries.size(), 103u);
    std::set<std::string> names;
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.colour->isOpaque());
        // The insertion reports false for a name already in the set. Only names must be unique;
        // two of them may share a colour.
        EXPECT_TRUE(names.insert(entry.name).second);
    }
    EXPECT_EQ(std::string(entries.front().name), "grey1");
    EXPECT_EQ(std::string(entries.back().name), "slateBlue");

    using namespace tamberly::colourPalette;
    EXPECT_EQ(grey1.getARGB(), 0xFFFBFBFD);
    EXPECT_EQ(grey16.getARGB(), 0xFF0E0E11);
    EXPECT_EQ(gold500.getARGB(), 0xFF966400);
    EXPECT_EQ(zeqBlue.getARGB(), 0xFF2D45B3);
    EXPECT_EQ(errorRedTint1, redGradientDark) << "two names for one colour";
}

} // namespace

} // namespace colourPaletteTests
