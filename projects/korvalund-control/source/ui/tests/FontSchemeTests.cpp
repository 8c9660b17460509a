/*
 * Checks which typeface each language, family and weight resolves to, and that text set in those
 * fonts shows real glyphs instead of missing-glyph boxes. Two helpers carry the tests: expectFace
 * compares the names of the resolved typeface, while outlineOf turns drawn text into a string of
 * path data, so that two renderings can be compared exactly. Box checks use the outline of a
 * character no font has as their reference. The last test goes one layer down, to how face files
 * are found and when they are opened. The tests expect the Inter and Noto Sans CJK faces to be
 * installed.
 */
#include "look/InstalledTypeface.h"
#include "ui/look/FontScheme.h"

#include "model/testsupport/NamesInOtherScripts.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace fontSchemeTests
{

namespace
{

using korvalund::Language;
using tamberly::FontFamily;
using tamberly::FontScheme;
using tamberly::FontStyle;

// The names a typeface reports for itself, matched exactly: a heading in English expects "Inter"
// with "SemiBold", not a weight number.
struct Face
{
    juce::String family;
    juce::String style;
};

// The ASSERT leaves only this helper, so the calling test goes on to its next check. Failures are
// reported at these lines, which is why the callers loop under a SCOPED_TRACE that names the case.
void expectFace(const juce::Font& font, const Face& face)
{
    const auto typeface = font.getTypefacePtr();
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), face.family);
    EXPECT_EQ(typeface->getStyle(), face.style);
}

// Drawing this yields the box of whichever font is used. The box has to be drawn anew for each
// font that is tested, as its shape belongs to the face.
const juce::String missingCharacter = juce::String::charToString(tamberly::test::characterNoFontHas);

// The outline of a character as the font draws it.
juce::String outlineOf(const juce::Font& font, const juce::String& text)
{
    // The fixed height takes the font's own size out of the comparison: the same face set at 9 and
    // at 18 points gives the same outline.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font.withHeight(100.0f), text, 0, 0);
    juce::Path path;
    glyphs.createPath(path);
    // The string holds the path's commands and coordinates, so equal strings mean equal shapes in
    // equal places. Text without contours, such as a space, gives an empty string.
    return path.toString();
}

TEST(FontSchemes, TakeTheFamilyOfTheLanguage)
{
    struct Case
    {
        Language language;
        const char* family;
    };
    // Both Chinese languages expect the SC family.
    const Case cases[] = {
        { Language::english, "Inter" },
        { Language::german, "Inter" },
        { Language::traditionalChinese, "Noto Sans CJK SC" },
        { Language::japanese, "Noto Sans CJK JP" },
        { Language::korean, "Noto Sans CJK KR" },
        { Language::simplifiedChinese, "Noto Sans CJK SC" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.family);
        const auto scheme = FontScheme::getDefaultFontScheme(c.language);
        // Compared as a juce::String because == on two const char pointers would compare
        // addresses, not text.
        const bool isLatin = juce::String(c.family) == "Inter";
        expectFace(scheme.body, { c.family, "Regular" });
        expectFace(scheme.h1, { c.family, isLatin ? "SemiBold" : "Bold" });
        // The CJK families have no medium face: the caption takes their semi-bold one (Bold).
        expectFace(scheme.caption, { c.family, isLatin ? "Medium" : "Bold" });
        expectFace(scheme.linkSmall, { c.family, "Regular" });
        // Underlining is a property of the font and not of its typeface, so expectFace can't see
        // it; bodySmall shows that it isn't set everywhere.
        EXPECT_TRUE(scheme.linkSmall.isUnderlined());
        EXPECT_FALSE(scheme.bodySmall.isUnderlined());
        // Sizes are stated in points, which JUCE converts from the font's height with the metrics
        // of the face. The faces differ in those metrics, so the same point size has to come out
        // for each language, within rounding.
        EXPECT_NEAR(scheme.body.getHeightInPoints(), 18.0f, 1e-3);
        EXPECT_NEAR(scheme.h1.getHeightInPoints(), 45.0f, 1e-3);
        EXPECT_NEAR(scheme.caption.getHeightInPoints(), 9.0f, 1e-3);
        EXPECT_NEAR(scheme.linkSmall.getHeightInPoints(), 12.0f, 1e-3);
    }
}

TEST(GetFont, MapsFamilyAndWeightOntoTheInstalledFaces)
{
    struct Case
    {
        FontFamily family;
        FontStyle style;
        Face expected;
    };
    // Inter has a face for each of the three weights, while in the CJK families medium and
    // demiBold both land on Bold. The last row passes a raw number instead of an enumerator and
    // expects Inter Regular.
    const Case cases[] = {
        { FontFamily::ttNorms, FontStyle::regular, { "Inter", "Regular" } },
        { FontFamily::ttNorms, FontStyle::medium, { "Inter", "Medium" } },
        { FontFamily::ttNorms, FontStyle::demiBold, { "Inter", "SemiBold" } },
        { FontFamily::notoSansKR, FontStyle::medium, { "Noto Sans CJK KR", "Bold" } },
        { FontFamily::notoSansJP, FontStyle::regular, { "Noto Sans CJK JP", "Regular" } },
        { FontFamily::notoSansSC, FontStyle::demiBold, { "Noto Sans CJK SC", "Bold" } },
        { static_cast<FontFamily>(7), FontStyle::regular, { "Inter", "Regular" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected.family + " " + c.expected.style);
        expectFace(tamberly::getFont(c.family, c.style), c.expected);
    }
    // A raw number as the weight: only the family name is checked here, against that of the
    // application's default font, not the style.
    EXPECT_EQ(tamberly::getFont(FontFamily::ttNorms, static_cast<FontStyle>(9)).getTypefaceName(),
        korvalund::makeFont().getTypefaceName());
}

TEST(GetFont, GivesEachCjkLanguageItsOwnFaceOfTheCollection)
{
    // The CJK collections draw some shared characters in each language's own way: a face read
    // from the wrong place in the collection draws them as Japanese.
    // 骨直今令化次户
    const auto variants = juce::String(
        juce::CharPointer_UTF8("\xe9\xaa\xa8\xe7\x9b\xb4\xe4\xbb\x8a\xe4\xbb\xa4\xe5\x8c\x96\xe6\xac\xa1\xe6\x88\xb7"));
    const auto japanese = outlineOf(tamberly::getFont(FontFamily::notoSansJP, FontStyle::regular), variants);
    const auto korean = outlineOf(tamberly::getFont(FontFamily::notoSansKR, FontStyle::medium), variants);
    const auto koreanRegular = outlineOf(tamberly::getFont(FontFamily::notoSansKR, FontStyle::regular), variants);
    const auto chinese = outlineOf(tamberly::getFont(FontFamily::notoSansSC, FontStyle::regular), variants);
    // An empty outline would also differ from a drawn one, so the inequalities below would pass on
    // text that was never drawn.
    EXPECT_FALSE(japanese.isEmpty());
    EXPECT_NE(japanese, chinese);
    // Regular is held against regular. The bold Korean face would differ from the Japanese one by
    // stroke weight alone, which says nothing about the language.
    EXPECT_NE(japanese, koreanRegular);
    EXPECT_NE(chinese, koreanRegular);
    EXPECT_NE(korean, koreanRegular) << "the medium Korean face is the bold one";

    const auto koreanFont = tamberly::getFont(FontFamily::notoSansKR, FontStyle::regular);
    EXPECT_NE(outlineOf(koreanFont, L"\uD55C"), outlineOf(koreanFont, missingCharacter))
        << "Korean text is drawn, not boxed";
}

// Names typed in the interface's language or any other: with the interface in English the Latin
// faces hold none of these, in Japanese the CJK faces hold no emoji.
TEST(FontSchemes, NamesInAnyScriptDrawTheirGlyphsNotBoxesInEveryWeight)
{
    for (const auto language : { Language::english, Language::japanese })
    {
        const auto scheme = FontScheme::getDefaultFontScheme(language);
        for (const auto& font : { scheme.body, scheme.caption, scheme.bodyMediumBold })
        {
            // Taken once per font, as the boxes of two faces or weights need not match.
            const auto box = outlineOf(font, missingCharacter);
            for (const auto& c : tamberly::test::namesInOtherScripts)
            {
                // Iterating a juce::String yields whole code points, so an emoji above U+FFFF is
                // one step and not two surrogates or four bytes.
                for (const auto character : juce::String::fromUTF8(c.utf8))
                {
                    // A space has no contours and would fail the check for an empty outline.
                    if (character == ' ')
                        continue;
                    SCOPED_TRACE(testing::Message() << c.script << " U+" << juce::String::toHexString(int(character))
                                                    << " in " << font.getTypefaceName() << " "
                                                    << font.getTypefaceStyle());
                    const auto drawn = outlineOf(font, juce::String::charToString(character));
                    // Both checks are needed: a character that draws nothing differs from the box
                    // and would pass the second one alone.
                    EXPECT_FALSE(drawn.isEmpty());
                    EXPECT_FALSE(drawn == box) << "drawn as the missing-glyph box";
                }
            }
        }
    }
}

// An emoji's variation selector and the joiner of an emoji sequence are in no interface face:
// they must not add a box beside the emoji they shape.
TEST(FontSchemes, CharactersThatOnlyShapeTheirNeighboursDrawNothing)
{
    const auto heart = juce::String::charToString(0x2764);
    for (const auto language : { Language::english, Language::japanese })
    {
        const auto font = FontScheme::getDefaultFontScheme(language).body.withHeight(100.0f);
        // The last of the three lies above U+FFFF, so the rule is also tested outside the basic
        // plane.
        for (const juce::juce_wchar shaping : { 0xFE0F, 0x200D, 0xE0100 })
        {
            SCOPED_TRACE(testing::Message() << font.getTypefaceName() << " U+" << juce::String::toHexString(int(shaping)));
            const auto shaped = heart + juce::String::charToString(shaping);
            // The outline catches a box, the width catches a blank advance: a selector that drew
            // nothing but took up room would leave the path as it is and still push the following
            // text along.
            EXPECT_TRUE(outlineOf(font, shaped) == outlineOf(font, heart));
            EXPECT_EQ(font.getStringWidthFloat(shaped), font.getStringWidthFloat(heart));
        }
    }
}

// A borrowed glyph keeps the size of the em of the text around it, and the Latin face's own
// glyphs are drawn as the face alone draws them.
TEST(FontSchemes, BorrowedGlyphsTakeTheEmOfTheLatinFaceWhoseOwnGlyphsStayAsTheyWere)
{
    for (const auto style : { FontStyle::regular, FontStyle::medium, FontStyle::demiBold })
    {
        const auto font = tamberly::getFont(FontFamily::ttNorms, style).withHeight(100.0f);
        SCOPED_TRACE(font.getTypefaceStyle());
        // A full-width ideograph is one em wide, as is the em space.
        const auto ideograph = juce::String::charToString(0x4E2D);
        const auto emSpace = juce::String::charToString(0x2003);
        // JUCE's font height is ascent plus descent, so two faces at one height usually have ems
        // of different size. A borrowed glyph that kept its own face's scale would come out wider
        // or narrower than the em space.
        EXPECT_NEAR(font.getStringWidthFloat(ideograph), font.getStringWidthFloat(emSpace), 0.01f);

        // FontStyle and Weight are separate enumerations; demiBold in the first corresponds to
        // semiBold in the second.
        const auto weight = style == FontStyle::regular ? tamberly::installedFonts::Weight::regular
            : style == FontStyle::medium                ? tamberly::installedFonts::Weight::medium
                                                        : tamberly::installedFonts::Weight::semiBold;
        const auto location = tamberly::installedFonts::findFace("Inter", weight);
        ASSERT_TRUE(location.has_value());
        // Created without a list of fallbacks, so this font has only Inter's own glyphs to draw
        // with. That makes it the reference for the font under test, which can borrow.
        const auto alone = korvalund::makeFont(
            tamberly::installedFonts::createTypeface("Inter", font.getTypefaceStyle(), *location));
        const juce::String latin(juce::CharPointer_UTF8("Studio Live 2 \xe2\x80\x94 \xc3\x85ngstr\xc3\xb6m, caf\xc3\xa9!"));
        EXPECT_TRUE(outlineOf(font, latin) == outlineOf(alone, latin));
        // outlineOf sets the height itself, but the width is measured directly, so the reference
        // must first be brought to the same height of 100.
        EXPECT_EQ(font.getStringWidthFloat(latin), alone.withHeight(100.0f).getStringWidthFloat(latin));
    }
}

// Traditional Chinese text draws its Han characters with the installed CJK face, not as the
// boxes of the Latin family, which has none of them.
TEST(FontSchemes, TraditionalChineseDrawsHanTextNotBoxes)
{
    // 繁體中文: 輸入增益設定
    const auto text = juce::String(juce::CharPointer_UTF8("\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87: "
                                                          "\xe8\xbc\xb8\xe5\x85\xa5\xe5\xa2\x9e\xe7\x9b\x8a"
                                                          "\xe8\xa8\xad\xe5\xae\x9a"));
    const auto scheme = FontScheme::getDefaultFontScheme(Language::traditionalChinese);
    const auto latin = FontScheme::getDefaultFontScheme(Language::english);
    EXPECT_NE(outlineOf(scheme.body, text), outlineOf(latin.body, text));
    // The Traditional Chinese body font must match the SC regular face glyph for glyph, not merely
    // differ from the Latin one.
    EXPECT_EQ(outlineOf(scheme.body, text), outlineOf(tamberly::getFont(FontFamily::notoSansSC, FontStyle::regular)
                                                          .withPointHeight(scheme.body.getHeightInPoints()),
                                                 text));

    // The picture is for the eye: the test checks only that it could be saved, and the outlines
    // above do the comparing. paint reads font and text, so both are set before the screenshot.
    struct Sample : juce::Component
    {
        juce::Font font;
        juce::String text;
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colour(0xff1c1d20));
            g.setColour(juce::Colours::white);
            g.setFont(font);
            g.drawText(text, getLocalBounds().reduced(8), juce::Justification::centredLeft);
        }
    } sample;
    sample.font = scheme.body;
    sample.text = text;
    sample.setSize(360, 48);
    EXPECT_TRUE(testsupport::saveScreenshot(sample, juce::File("font-traditional-chinese.png")));
}

// The order of the steps matters, since a typeface that has been opened can't show again that it
// was closed. Each isOpened check therefore stands directly between the calls that must leave the
// file alone and the one that must read it.
TEST(InstalledFonts, AreReadFromDiskOnlyWhenMeasuredOrDrawn)
{
    const auto location
        = tamberly::installedFonts::findFace("Noto Sans CJK SC", tamberly::installedFonts::Weight::bold);
    ASSERT_TRUE(location.has_value());
    EXPECT_TRUE(location->file.endsWith(".ttc"));
    const auto typeface = tamberly::installedFonts::createTypeface("Noto Sans CJK SC", "Bold", *location);
    const auto font = korvalund::makeFont(typeface);
    EXPECT_FALSE(tamberly::installedFonts::isOpened(*typeface));
    // Turning 12 points into a height needs the face's ascent and descent, so this is the call
    // that opens the file. Their sum exceeds the em, hence a height above 12.
    EXPECT_GT(font.withPointHeight(12.0f).getHeight(), 12.0f);
    EXPECT_TRUE(tamberly::installedFonts::isOpened(*typeface));

    // A face's fallback is read only when a character of the text is not in the face.
    const auto latinLocation = tamberly::installedFonts::findFace("Inter", tamberly::installedFonts::Weight::regular);
    ASSERT_TRUE(latinLocation.has_value());
    // A second typeface for the same location, because the first one has been opened by now and
    // would fail the check that the fallback is still closed.
    const auto fallback = tamberly::installedFonts::createTypeface("Noto Sans CJK SC", "Bold", *location);
    const auto borrowing = korvalund::makeFont(
        tamberly::installedFonts::createTypeface("Inter", "Regular", *latinLocation, { fallback }))
                               .withPointHeight(12.0f);
    EXPECT_FALSE(outlineOf(borrowing, "Studio Live").isEmpty());
    // No face draws a line break: a text laid out on two lines looks for it in none of them.
    for (const auto* twoLines : { "Studio\nLive", "Studio\r\nLive" })
        EXPECT_GT(borrowing.getStringWidthFloat(twoLines), 0.0f);
    EXPECT_FALSE(tamberly::installedFonts::isOpened(*fallback));
    // A Han character, which Inter lacks, so drawing it has to go to the fallback.
    EXPECT_FALSE(outlineOf(borrowing, juce::String::charToString(0x4E2D)).isEmpty());
    EXPECT_TRUE(tamberly::installedFonts::isOpened(*fallback));

    EXPECT_FALSE(tamberly::installedFonts::findFace("No Such Family", tamberly::installedFonts::Weight::regular));
    // Replacing medium by Bold is the work of getFont, as its test above expects; findFace itself
    // returns nothing for a weight that has no face of its own.
    EXPECT_FALSE(tamberly::installedFonts::findFace("Noto Sans CJK JP", tamberly::installedFonts::Weight::medium))
        << "a weight the package lacks is not stood in for by another";
}

} // namespace

} // namespace fontSchemeTests
