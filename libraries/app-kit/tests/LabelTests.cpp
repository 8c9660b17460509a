/*
 * Follows a label's text from markup to pixels: markers become ranges over the stripped text, the
 * look and feel gives these ranges their fonts and colours, and the resulting layout decides
 * measuring, shortening, wrapping and painting. The fixture installs the kit's look and feel,
 * without which a label measures nothing. Pixel sizes depend on the fonts, so wrapping and
 * shortening are checked by comparing measurements with each other. Layouts are kept in a cache
 * shared by the whole process, which ties the cache test to a text of its own.
 */
#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <gtest/gtest.h>

namespace labelTests
{

namespace
{

using Ranges = std::vector<juce::Range<int>>;

// juce::String expects plain ASCII from a bare char pointer, so literals that hold the bytes of an
// ellipsis have to be passed in as UTF-8.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// The end of a range is exclusive, so an end equal to the text's length is still inside. Empty
// ranges are allowed as well.
void expectRangesInside(const Ranges& ranges, const juce::String& text)
{
    for (const auto& range : ranges)
    {
        EXPECT_LE(0, range.getStart());
        EXPECT_LE(range.getEnd(), text.length());
    }
}

TEST(Markdown, StripsMarkersIntoRangesOfTheStrippedText)
{
    // Ranges count characters of the stripped text with an exclusive end. In the first case "About
    // " takes six characters and "1 minute" eight, which gives 6 to 14.
    struct Case
    {
        const char* markedUp;
        const char* text;
        Ranges bold;
        Ranges italic;
    };
    // Bold is handled before italic. "*a* **b**" first becomes "*a* b" with bold at 4 to 5, and
    // removing the two single asterisks before it moves that range to 2 to 3. In "**a*b**" the
    // bold range shrinks from 0 to 3 down to 0 to 2 when the inner asterisk goes. That lone marker
    // leaves an empty italic range at 1.
    const Case cases[] = {
        { "About **1 minute** remaining", "About 1 minute remaining", { { 6, 14 } }, {} },
        { "a *b* c", "a b c", {}, { { 2, 3 } } },
        { "a * c", "a  c", {}, { { 2, 2 } } },
        // Italic markers stripped after the bold pass move the bold range with its characters.
        { "*a* **b**", "a b", { { 2, 3 } }, { { 0, 1 } } },
        // The set's first marker opens first even when another marker comes earlier in the text.
        { "__x__ **y**", "x y", { { 2, 3 }, { 0, 1 } }, {} },
        { "**a*b**", "ab", { { 0, 2 } }, { { 1, 1 } } },
        // Only the segment found is stripped: an identical segment later is a segment of its own.
        { "x **y** and **y**", "x y and y", { { 2, 3 }, { 8, 9 } }, {} },
        { "plain", "plain", {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markedUp);
        const korvalund::Markdown markdown(c.markedUp);
        EXPECT_EQ(markdown.getText(), juce::String(c.text));
        // Comparing the vectors also checks the order of the ranges, which is the order in which
        // segments are found and not their order in the text.
        EXPECT_EQ(markdown.getBoldRanges(), c.bold);
        EXPECT_EQ(markdown.getItalicRanges(), c.italic);
        expectRangesInside(markdown.getBoldRanges(), markdown.getText());
        expectRangesInside(markdown.getItalicRanges(), markdown.getText());
    }
    EXPECT_EQ(korvalund::Markdown("About **1 minute** remaining").getText().length(), 24);
}

TEST(Markdown, AnyMarkupKeepsEveryRangeInsideTheText)
{
    // The fixed seed gives the same 500 texts on every run, so a failing text can be met again.
    // Half of the pieces are markers, which makes unpaired and nested ones frequent.
    juce::Random random(62);
    const char pieces[] = { '*', '_', 'a', ' ' };
    for (int round = 0; round < 500; ++round)
    {
        juce::String text;
        // The count runs down to and includes zero, so a text has 1 to 12 pieces and is never
        // empty.
        for (int i = random.nextInt(12); i >= 0; --i)
            text << pieces[random.nextInt(4)];
        SCOPED_TRACE(text);
        const korvalund::Markdown markdown(text);
        expectRangesInside(markdown.getBoldRanges(), markdown.getText());
        expectRangesInside(markdown.getItalicRanges(), markdown.getText());
        // Unpaired markers are removed too; none of them is left to be shown as a character.
        EXPECT_FALSE(markdown.getText().containsAnyOf("*_"));
    }
}

// The label refers to the look and feel without owning it. The look and feel is declared first and
// so is destroyed last, and the destructor lets go of it before either member is destroyed.
struct LabelFixture : testing::Test
{
    korvalund::LookAndFeel lookAndFeel;
    korvalund::Label label;

    LabelFixture() { label.setLookAndFeel(&lookAndFeel); }
    ~LabelFixture() override { label.setLookAndFeel(nullptr); }
};

TEST_F(LabelFixture, ShortensAtTheEndToFitItsWidth)
{
    label.setText(juce::String("The quick brown fox jumps over the lazy dog"));
    label.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);

    const auto full = label.getMinimumWidth();
    ASSERT_GT(full, 100.0f);
    // The cast cuts off any fraction of the width, and the text still has to be shown in full.
    label.setSize(static_cast<int>(full), 20);
    EXPECT_EQ(label.getDisplayedText(), label.getText());

    for (const auto width : { 120, 60, 20 })
    {
        SCOPED_TRACE(width);
        label.setSize(width, 20);
        const auto shown = label.getDisplayedText();
        EXPECT_TRUE(shown.endsWith(korvalund::horizontalEllipsisCharacter));
        EXPECT_LE(label.getMinimumWidth(shown), static_cast<float>(width));
        // Without its last character, the ellipsis, the shown text has to be an unchanged
        // beginning of the full text.
        EXPECT_TRUE(label.getText().startsWith(shown.dropLastCharacters(1)));
    }

    // One pixel does not hold even the ellipsis, so nothing is shown at all.
    label.setSize(1, 20);
    EXPECT_EQ(label.getDisplayedText(), juce::String());
}

TEST_F(LabelFixture, ShortensInTheMiddleKeepingTheHeadAtLeastAsLongAsTheTail)
{
    // The text has no spaces. Spaces beside the ellipsis would be trimmed and could upset the
    // comparison of the two lengths below.
    label.setText(juce::String("abcdefghijklmnopqrstuvwxyz0123456789"));
    label.setTextOverflow(korvalund::Label::TextOverflow::middleEllipsis);
    for (const auto width : { 150, 90, 40 })
    {
        SCOPED_TRACE(width);
        label.setSize(width, 20);
        const auto shown = label.getDisplayedText();
        const auto at = shown.indexOf(korvalund::horizontalEllipsisCharacter);
        ASSERT_GE(at, 0);
        const auto head = shown.substring(0, at);
        const auto tail = shown.substring(at + 1);
        // The kept characters are split evenly and an odd one goes to the head: five would be
        // shared as three and two.
        EXPECT_GE(head.length(), tail.length());
        EXPECT_LE(head.length() - tail.length(), 1);
        EXPECT_TRUE(label.getText().startsWith(head));
        EXPECT_TRUE(label.getText().endsWith(tail));
        EXPECT_LE(label.getMinimumWidth(shown), static_cast<float>(width));
    }
}

TEST(Label, MiddleEllipsisStringTrimsTheSpacesBesideTheEllipsis)
{
    struct Case
    {
        const char* text;
        int head;
        int tail;
        const char* expected;
    };
    // The literals are split after the ellipsis because a hex escape takes in every hex digit that
    // follows, so an "f" or "a" would become part of it. In the second case the head "ab  " and
    // the tail " ef" lose their spaces. In the third a negative head counts as none, and a tail
    // longer than the text gives the whole text.
    const Case cases[] = {
        { "abcdef", 2, 1,
            "ab\xe2\x80\xa6"
            "f" },
        { "ab  cd  ef", 4, 3,
            "ab\xe2\x80\xa6"
            "ef" },
        { "abc", -1, 10,
            "\xe2\x80\xa6"
            "abc" },
        { "abc", 0, 0, "\xe2\x80\xa6" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::createMiddleEllipsisString(c.text, c.head, c.tail), utf8(c.expected));
    }
    // The shortening tests rely on this length when they drop one character or skip one to get
    // past the ellipsis.
    EXPECT_EQ(korvalund::horizontalEllipsisCharacter.length(), 1);
}

TEST_F(LabelFixture, MeasuringTwiceLaysTheTextOutOnce)
{
    // The cache is a singleton, so this text must not be measured anywhere else in the test
    // program. Otherwise its layout could already be there and the count would not grow.
    label.setText(juce::String("A text measured only by this test"));
    auto& cache = *korvalund::TextLayoutCache::getInstance();
    const auto before = cache.size();
    const auto width = label.getMinimumWidth();
    EXPECT_EQ(cache.size(), before + 1);
    EXPECT_EQ(label.getMinimumWidth(), width);
    EXPECT_EQ(cache.size(), before + 1);

    const auto attributed = label.createAttributedString();
    ASSERT_TRUE(attributed.has_value());
    // The addresses are compared: the same text and width must give the very same layout object,
    // while another width gives another one.
    EXPECT_EQ(&cache.get(*attributed, 100.0f), &cache.get(*attributed, 100.0f));
    EXPECT_NE(&cache.get(*attributed, 100.0f), &cache.get(*attributed, 101.0f));

    auto recoloured = *attributed;
    // Colour does not enter the hash, so texts that differ only in colour share a hash. The two
    // extents do enter it, and in order: swapping 100 and 5 changes the result.
    recoloured.setColour(juce::Colours::red);
    EXPECT_EQ(korvalund::computeHash(recoloured, 100.0f, 5.0f), korvalund::computeHash(*attributed, 100.0f, 5.0f));
    EXPECT_NE(korvalund::computeHash(*attributed, 100.0f, 5.0f), korvalund::computeHash(*attributed, 5.0f, 100.0f));
}

TEST_F(LabelFixture, MinimumWidthForAHeightWrapsAndStopsBelowOneLine)
{
    label.setText(juce::String("one two three four five six seven eight nine ten"));
    label.setWrappingEnabled(true);
    const auto singleLine = label.getMinimumWidth();
    const auto lineHeight = label.getMinimumHeight(singleLine);

    // The height has room for two lines and one spare pixel. The width found must be narrower than
    // a single line and, when measured back, must really fit that height.
    const auto twoLines = label.getMinimumWidth(lineHeight * 2.0f + 1.0f);
    EXPECT_LT(twoLines, singleLine);
    EXPECT_LE(label.getMinimumHeight(twoLines), lineHeight * 2.0f + 1.0f);

    // No width fits a height below one line: the search ends at the single-line width.
    EXPECT_EQ(label.getMinimumWidth(1.0f), singleLine);
    EXPECT_EQ(label.getMinimumWidth(0.0f), singleLine);

    // An empty text needs no width, whatever the height.
    label.setText(juce::String());
    EXPECT_EQ(label.getMinimumWidth(10.0f), 0.0f);
}

// A word wider than the label, such as a file's path in a message, is broken where the line is
// full: measured and painted on as many lines as it takes, none of it past the label's edge.
TEST_F(LabelFixture, AWordWiderThanTheLineIsBrokenWhereTheLineIsFull)
{
    label.setWrappingEnabled(true);
    // The path has no spaces, so there is no gap between words at which a line could wrap.
    label.setText(juce::String("/home/someone/.config/Korvalund/Presets/.Live.kd2-1a2b3c4d.tmp"));
    const auto oneLine = label.getMinimumHeight(korvalund::unlimitedTextExtent);
    // At a third of the full width the text fills at least three lines. A break falls between
    // characters and can leave a little of each line unused, so a fourth line may be needed, but
    // no more.
    const auto width = std::ceil(label.getMinimumWidth() / 3.0f);
    const auto height = label.getMinimumHeight(width);
    EXPECT_GE(height, 3.0f * oneLine);
    EXPECT_LE(height, 4.0f * oneLine);

    label.setSize(static_cast<int>(width), static_cast<int>(height));
    // Painted with room to spare on its right: every line has ink, and none of it is past the edge.
    juce::Image image(juce::Image::ARGB, label.getWidth() * 3, label.getHeight(), true);
    {
        // The image starts out transparent, so any pixel with alpha is ink. The inner scope ends
        // the Graphics before the pixels are read.
        juce::Graphics g(image);
        label.paintEntireComponent(g, false);
    }
    // Gives the column just after the rightmost ink, which can be compared directly with a width,
    // or 0 when the rows are blank. The lower bound is held to the image, as rounding may put the
    // last row outside it.
    const auto inkRightInRows = [&](int top, int bottom)
    {
        auto right = 0;
        for (int y = top; y < std::min(bottom, image.getHeight()); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    right = std::max(right, x + 1);
        return right;
    };
    // Only the first three lines are certain to exist, so a possible fourth is not looked at.
    for (int line = 0; line < 3; ++line)
    {
        SCOPED_TRACE(line);
        const auto right = inkRightInRows(static_cast<int>(oneLine * static_cast<float>(line)),
            static_cast<int>(oneLine * static_cast<float>(line + 1)));
        EXPECT_GT(right, 0);
        EXPECT_LE(right, label.getWidth());
    }
}

TEST(Label, WithoutTheKitLookAndFeelMeasuresNothing)
{
    juce::LookAndFeel_V4 plain;
    korvalund::Label label(juce::String("Some text"));
    // With a look and feel of another type there is no attributed string and every measurement is
    // zero, but the font still falls back to the kit's default.
    label.setLookAndFeel(&plain);
    EXPECT_FALSE(label.createAttributedString().has_value());
    EXPECT_EQ(label.getMinimumWidth(), 0.0f);
    EXPECT_EQ(label.getMinimumHeight(100.0f), 0.0f);
    EXPECT_EQ(label.getFont().getTypefaceName(), korvalund::makeFont().getTypefaceName());
    label.setLookAndFeel(nullptr);
}

TEST_F(LabelFixture, MarkdownRangesGetTheBoldFontAndColours)
{
    lookAndFeel.setColour(korvalund::Label::boldTextColourId, juce::Colours::red);
    label.setMarkdownBoldFontId(korvalund::h5FontId);
    label.setText(korvalund::Markdown("About **1 minute** remaining"));
    EXPECT_EQ(label.getText(), juce::String("About 1 minute remaining"));

    const auto attributed = label.createAttributedString();
    ASSERT_TRUE(attributed.has_value());
    bool foundBold = false;
    for (int i = 0; i < attributed->getNumAttributes(); ++i)
    {
        const auto& attribute = attributed->getAttribute(i);
        // Colour and font are expected on the one attribute that covers exactly the bold range. If
        // no attribute did, the loop would check nothing, so foundBold turns that into a failure.
        if (attribute.range == juce::Range<int>(6, 14))
        {
            foundBold = true;
            EXPECT_EQ(attribute.colour, juce::Colours::red);
            EXPECT_FLOAT_EQ(attribute.font.getHeight(), lookAndFeel.findFont(korvalund::h5FontId).getHeight());
        }
    }
    EXPECT_TRUE(foundBold);
}

TEST_F(LabelFixture, ExposesItsTextToScreenReaders)
{
    // The text serves as the title until a title is set. The handler is created before setTitle,
    // so it has to look the title up on each call and not keep the first one.
    label.setText(juce::String("Gain"));
    const auto handler = label.createAccessibilityHandler();
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ(handler->getTitle(), juce::String("Gain"));
    EXPECT_TRUE(handler->getCurrentState().isAccessibleOffscreen());
    label.setTitle("Input gain");
    EXPECT_EQ(handler->getTitle(), juce::String("Input gain"));
}

TEST(Label, RecognisesLocalisationUuids)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // Letter case does not matter, but the length does: one digit more or less is refused. The
    // fifth case has the right shape and differs in the first digit of its third group, where a 7
    // stands in place of the 4, so that digit is checked too.
    const Case cases[] = {
        { "0f8fad5b-d9cb-469f-a165-70867728950e", true },
        { "0F8FAD5B-D9CB-469F-A165-70867728950E", true },
        { "0f8fad5b-d9cb-469f-a165-70867728950e0", false },
        { "0f8fad5b-d9cb-469f-a165-70867728950", false },
        { "0f8fad5b-d9cb-769f-a165-70867728950e", false },
        { "Gain", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvalund::isLocalisationUUID(juce::String(c.text)), c.expected);
        // The UUID has no markers, so it comes through the markdown unchanged and must be
        // recognised in this form as well.
        EXPECT_EQ(korvalund::isLocalisationUUID(korvalund::Markdown(c.text)), c.expected);
    }
}

} // namespace

} // namespace labelTests
