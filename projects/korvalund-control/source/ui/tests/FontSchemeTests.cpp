#include "look/InstalledTypeface.h"
#include "ui/look/FontScheme.h"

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

struct Face
{
    juce::String family;
    juce::String style;
};

void expectFace(const juce::Font& font, const Face& face)
{
    const auto typeface = font.getTypefacePtr();
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), face.family);
    EXPECT_EQ(typeface->getStyle(), face.style);
}

// The outline of a character as the font draws it.
juce::String outlineOf(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font.withHeight(100.0f), text, 0, 0);
    juce::Path path;
    glyphs.createPath(path);
    return path.toString();
}

TEST(FontSchemes, TakeTheFamilyOfTheLanguage)
{
    struct Case
    {
        Language language;
        const char* family;
    };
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
        const bool isLatin = juce::String(c.family) == "Inter";
        expectFace(scheme.body, { c.family, "Regular" });
        expectFace(scheme.h1, { c.family, isLatin ? "SemiBold" : "Bold" });
        // The CJK families have no medium face: the caption takes their semi-bold one (Bold).
        expectFace(scheme.caption, { c.family, isLatin ? "Medium" : "Bold" });
        expectFace(scheme.linkSmall, { c.family, "Regular" });
        EXPECT_TRUE(scheme.linkSmall.isUnderlined());
        EXPECT_FALSE(scheme.bodySmall.isUnderlined());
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
    EXPECT_FALSE(japanese.isEmpty());
    EXPECT_NE(japanese, chinese);
    EXPECT_NE(japanese, koreanRegular);
    EXPECT_NE(chinese, koreanRegular);
    EXPECT_NE(korean, koreanRegular) << "the medium Korean face is the bold one";

    const auto hangul = outlineOf(tamberly::getFont(FontFamily::notoSansKR, FontStyle::regular), L"\uD55C");
    const auto missing = outlineOf(tamberly::getFont(FontFamily::ttNorms, FontStyle::regular), L"\uD55C");
    EXPECT_NE(hangul, missing) << "Korean text is drawn, not boxed";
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
    EXPECT_EQ(outlineOf(scheme.body, text), outlineOf(tamberly::getFont(FontFamily::notoSansSC, FontStyle::regular)
                                                          .withPointHeight(scheme.body.getHeightInPoints()),
                                                 text));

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

TEST(InstalledFonts, AreReadFromDiskOnlyWhenMeasuredOrDrawn)
{
    const auto location
        = tamberly::installedFonts::findFace("Noto Sans CJK SC", tamberly::installedFonts::Weight::bold);
    ASSERT_TRUE(location.has_value());
    EXPECT_TRUE(location->file.endsWith(".ttc"));
    const auto typeface = tamberly::installedFonts::createTypeface("Noto Sans CJK SC", "Bold", *location);
    const auto font = korvalund::makeFont(typeface);
    EXPECT_FALSE(tamberly::installedFonts::isOpened(*typeface));
    EXPECT_GT(font.withPointHeight(12.0f).getHeight(), 12.0f);
    EXPECT_TRUE(tamberly::installedFonts::isOpened(*typeface));

    EXPECT_FALSE(tamberly::installedFonts::findFace("No Such Family", tamberly::installedFonts::Weight::regular));
    EXPECT_FALSE(tamberly::installedFonts::findFace("Noto Sans CJK JP", tamberly::installedFonts::Weight::medium))
        << "a weight the package lacks is not stood in for by another";
}

} // namespace

} // namespace fontSchemeTests
