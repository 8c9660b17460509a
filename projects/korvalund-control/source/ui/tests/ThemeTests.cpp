/*
 * GoogleTest checks that pin down how the tamberly look-and-feels publish colours, fonts, knob
 * caps and popup menu drawing, and how a theme is chosen and found. Two tables pair colour
 * identifiers with expected colours. The first test counts the identifiers in them, then builds
 * each theme from themes() and looks up every listed identifier. The later tests use their own
 * literal values and compare whole schemes, image pixels or returned sizes. No test changes the
 * tables, so the tests can run in any order.
 */
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace themeTests
{

namespace
{

using tamberly::ColourScheme;
using Field = juce::Colour ColourScheme::*;

// What each colour identifier shows, grouped by colour: a scheme field (at an opacity), or a
// colour that is the same in every theme.
struct SchemeColour
{
    // A pointer to member rather than a colour, so a single row can be read out of whichever
    // theme's scheme is being checked.
    Field field;
    // Passed to withAlpha, which replaces the field's own alpha instead of multiplying it. A row
    // with 1.0f therefore expects a fully opaque colour.
    float alpha;
    std::vector<int> ids;
};

struct FixedColour
{
    // Compared exactly as written, so any opacity has to be part of the value already. There is no
    // separate alpha as in SchemeColour.
    juce::Colour colour;
    std::vector<int> ids;
};

// A field has one row per opacity, which is why grey1 appears seven times. Identifier 9 sits in
// the grey1 row at 0.34f, so every theme must publish its own grey1 with alpha 87 of 255 there. An
// identifier whose opacity changes has to move to another row, not be added to a second one,
// because the first test rejects duplicates.
const SchemeColour schemeColours[] = {
    { &ColourScheme::grey1, 1.0f,
        { 13, 15, 17, 24, 25, 31, 32, 37, 38, 44, 46, 54, 57, 59, 60, 69, 71, 72, 91, 95, 195, 208, 210, 211, 228, 232,
            251, 264, 266, 144, 153, 156 } },
    { &ColourScheme::grey1, 0.07f,
        { 3, 8, 20, 33, 221, 222, 225, 230, 261, korvalund::progressBarBackgroundColourId } },
    { &ColourScheme::grey1, 0.13f,
        { 21, 34, 40, 52, 62, 74, 108, 123, 124, 125, 168, 198, 207, 226, 246, 249, 250, 263 } },
    { &ColourScheme::grey1, 0.2f,
        { 2, 22, 23, 29, 30, 35, 36, 64, 77, 231, 234, 236, 239, 241, 260, 273,
            korvalund::progressBarOutlineColourId } },
    { &ColourScheme::grey1, 0.34f, { 9 } },
    { &ColourScheme::grey1, 0.67f, { 10, 11 } },
    { &ColourScheme::grey1, 0.8f, { 56, 63 } },
    { &ColourScheme::grey2, 1.0f, { 229, 213, 193, 109, 112, 175, 227, 272, 162 } },
    { &ColourScheme::grey3, 1.0f,
        { 12, 14, 16, 43, 45, 51, 93, 103, 126, 127, 128, 136, 173, 196, 197, 259, 262, 275, 143, 155, 157, 158,
            korvalund::labelTextColourId, korvalund::labelBoldTextColourId, korvalund::labelItalicTextColourId,
            korvalund::iconColourId, korvalund::disabledIconColourId } },
    { &ColourScheme::grey4, 1.0f, { 58, 67, 70, 89, 97, 113, 132, 169, 171, 194, 205, 276 } },
    { &ColourScheme::grey4, 0.5f, { 161 } },
    { &ColourScheme::grey5, 1.0f, { 1, 138, 172, 220, 224, 245, 248, 255, 268, 270, 142, 151, 152 } },
    { &ColourScheme::grey6, 1.0f, { 159 } },
    { &ColourScheme::grey7, 1.0f, { 81, 104, 170, 219, 223, 254, 101 } },
    { &ColourScheme::grey7, 0.3f, { 102 } },
    { &ColourScheme::grey8, 1.0f, { 50, 53, 99, 105, 129, 150 } },
    { &ColourScheme::grey10, 1.0f, { 7, 164, 176, 141 } },
    { &ColourScheme::grey12, 1.0f, { 106, 131, 269, 6, 149 } },
    { &ColourScheme::grey13, 1.0f, { 82, 115, 267, 146 } },
    { &ColourScheme::grey14, 1.0f,
        { 5, 90, 100, 107, 111, 114, 121, 122, 130, 163, 174, 214, 216, 252, 279, 135, 140 } },
    { &ColourScheme::grey15, 1.0f, { 18, 19, 88, 133, 134, 215, 139 } },
    { &ColourScheme::grey16, 1.0f, { 0, 76, 96, 212, 278, 147, 148 } },
    { &ColourScheme::grey16, 0.13f, { 199 } },
    { &ColourScheme::toggleOn, 1.0f, { 26, 47, 55, 265, 271 } },
    { &ColourScheme::meterLow, 1.0f, { 78 } },
    { &ColourScheme::meterMid, 1.0f, { 79 } },
    { &ColourScheme::meterHigh, 1.0f, { 80 } },
    { &ColourScheme::lumbrelRing, 1.0f, { 84, 85 } },
    { &ColourScheme::lumbrelGlow, 1.0f, { 86, 87 } },
    { &ColourScheme::clipIndicator, 1.0f, { 92 } },
    { &ColourScheme::clipIndicatorHovered, 1.0f, { 94 } },
    { &ColourScheme::background, 1.0f, { 116, 120 } },
    { &ColourScheme::accent, 1.0f, { 117 } },
    { &ColourScheme::accentTint, 1.0f, { 118 } },
    { &ColourScheme::accentTone, 1.0f, { 119 } },
    { &ColourScheme::countInGradientBright, 1.0f, { 177 } },
    { &ColourScheme::countInGradientDark, 1.0f, { 178, 179 } },
    { &ColourScheme::countInGradientDark, 0.06f, { 180 } },
    { &ColourScheme::inProgressGradientBright, 1.0f, { 181 } },
    { &ColourScheme::inProgressGradientDark, 1.0f, { 182, 183 } },
    { &ColourScheme::inProgressGradientDark, 0.06f, { 184 } },
    { &ColourScheme::failedGradientBright, 1.0f, { 185 } },
    { &ColourScheme::failedGradientDark, 1.0f, { 186, 187 } },
    { &ColourScheme::failedGradientDark, 0.06f, { 188 } },
    { &ColourScheme::succeededGradientBright, 1.0f, { 189 } },
    { &ColourScheme::succeededGradientDark, 1.0f, { 190, 191 } },
    { &ColourScheme::succeededGradientDark, 0.06f, { 192 } },
    { &ColourScheme::velvanePresence, 1.0f, { 200 } },
    { &ColourScheme::velvanePresenceIndicator, 1.0f, { 201 } },
    { &ColourScheme::velvanePresenceAndDrive, 1.0f, { 202 } },
    { &ColourScheme::velvanePresenceAndDriveIndicator, 1.0f, { 203 } },
    { &ColourScheme::muteOn, 1.0f, { 233 } },
    { &ColourScheme::muteOnOverridden, 1.0f, { 235 } },
    { &ColourScheme::muteOverriddenText, 1.0f, { 237 } },
    { &ColourScheme::soloOn, 1.0f, { 238 } },
    { &ColourScheme::soloOnOverridden, 1.0f, { 240 } },
    { &ColourScheme::soloOverriddenText, 1.0f, { 242 } },
    { &ColourScheme::analogueGroupAccent, 1.0f, { 256 } },
    { &ColourScheme::playbackGroupAccent, 1.0f, { 257 } },
    { &ColourScheme::digitalGroupAccent, 1.0f, { 258 } },
    { &ColourScheme::progressBarFill, 1.0f, { korvalund::progressBarFillColourId } },
    { &ColourScheme::focusOutline, 1.0f, { korvalund::focusOutlineColourId } },
    { &ColourScheme::focusOutlineHalo, 1.0f, { korvalund::focusOutlineHaloColourId } },
};

// A colour belongs here only if it stays the same in all themes, since the lookup never consults
// the theme's scheme for these rows.
const FixedColour fixedColours[] = {
    { juce::Colours::transparentBlack,
        { 39, 41, 42, 49, 61, 68, 73, 75, 165, 166, 167, 204, 206, 209, 217, 218, 243, 244, 247, 253, 274, 277, 145,
            154, 160, juce::PopupMenu::backgroundColourId } },
    { juce::Colours::black.withAlpha(0.2f), { 4 } },
    { juce::Colours::white.withAlpha(0.13f), { 83 } },
    { juce::Colours::white.withAlpha(0.5f), { 98 } },
    { juce::Colours::white, { 137, korvalund::qrCodeBackgroundColourId } },
    { juce::Colours::black, { korvalund::qrCodeModuleColourId } },
    { juce::Colour(0xFF101010).withAlpha(0.45f), { 110 } },
    { tamberly::colourPalette::red700.withAlpha(0.65f), { 27 } },
    { tamberly::colourPalette::red400.withAlpha(0.3f), { 28 } },
};

// One row per theme for the table-driven test. It is separate from tamberly::Theme, which the
// device test further down brings in under the same name.
struct Theme
{
    const char* name;
    // Each call hands over a new look-and-feel that the caller owns.
    std::function<std::unique_ptr<tamberly::LookAndFeel>()> make;
    // Obtained from ColourScheme directly rather than from the look-and-feel, so that comparing
    // the two checks that the factory was given the right scheme.
    ColourScheme colours;
};

// A theme added here is covered by the whole identifier table without any other change to that
// test.
std::vector<Theme> themes()
{
    return {
        { "standard", &tamberly::LookAndFeel::standard, ColourScheme::getStandardColourScheme() },
        { "special edition", &tamberly::LookAndFeel::specialEdition, ColourScheme::getSpecialEditionColourScheme() },
        { "Zeq", &tamberly::LookAndFeel::zeq, ColourScheme::getZeqColourScheme() },
    };
}

// Runs in two stages: first the tables are checked for gaps and duplicates, then each theme is
// checked against them. Without the first stage, an identifier left out of the tables would simply
// go untested.
TEST(Themes, PublishEveryColourIdentifierFromTheirScheme)
{
    // The table names every application identifier once, except the three nobody uses.
    std::map<int, int> listed;
    for (const auto& entry : schemeColours)
        for (const auto id : entry.ids)
            ++listed[id];
    for (const auto& entry : fixedColours)
        for (const auto id : entry.ids)
            ++listed[id];
    // Application identifiers run from 0 to 279. Looking up a missing key in the map inserts a
    // zero, so an unlisted identifier reads as 0 and one listed twice reads as 2, and both fail.
    // Named identifiers outside this range are not counted here, but their colours are still
    // checked below.
    for (int id = 0; id < 280; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(listed[id], id == 48 || id == 65 || id == 66 ? 0 : 1);
    }

    for (const auto& theme : themes())
    {
        SCOPED_TRACE(theme.name);
        const auto lookAndFeel = theme.make();
        EXPECT_EQ(lookAndFeel->getColourScheme(), theme.colours);
        for (const auto& entry : schemeColours)
        {
            for (const auto id : entry.ids)
            {
                SCOPED_TRACE(id);
                // The brackets are needed because a member call binds tighter than the
                // pointer-to-member operator; the field must be read from the scheme before its
                // alpha is replaced.
                EXPECT_EQ(lookAndFeel->findColour(id), (theme.colours.*entry.field).withAlpha(entry.alpha));
            }
        }
        for (const auto& entry : fixedColours)
        {
            for (const auto id : entry.ids)
            {
                SCOPED_TRACE(id);
                EXPECT_EQ(lookAndFeel->findColour(id), entry.colour);
            }
        }
        // Asks whether the colour is registered instead of fetching it, because JUCE's findColour
        // returns a fallback colour for an unknown identifier and would hide the difference.
        for (const auto unused : { 48, 65, 66 })
            EXPECT_FALSE(lookAndFeel->isColourSpecified(unused)) << unused;
    }
}

// Spot checks some published colours, then describes the special edition and Zeq schemes as edits
// to the standard one. Comparing whole schemes means a newly themed field also needs an assignment
// here.
TEST(Themes, DifferInTheirAccentsOnly)
{
    using namespace tamberly::colourPalette;
    using tamberly::ColourId;
    const auto standard = tamberly::LookAndFeel::standard();
    const auto specialEdition = tamberly::LookAndFeel::specialEdition();
    const auto zeq = tamberly::LookAndFeel::zeq();

    EXPECT_EQ(standard->findColour(tamberly::secondaryButtonBackgroundSelectedColourId), green500);
    EXPECT_EQ(specialEdition->findColour(tamberly::secondaryButtonBackgroundSelectedColourId), gold500);
    EXPECT_EQ(zeq->findColour(tamberly::secondaryButtonBackgroundSelectedColourId), gold500);
    EXPECT_EQ(zeq->findColour(tamberly::inputsPanelBackgroundColourId).getARGB(), 0xFF181E2Du);
    EXPECT_EQ(zeq->findColour(tamberly::inputsPanelBorderColourId).getARGB(), 0xFF2D45B3u);
    // The alpha byte comes from an opacity of 0.45: 0.45 × 255 is 114.75, which becomes 115, or
    // 0x73. This is the same colour as the 0xFF101010 row in fixedColours.
    EXPECT_EQ(standard->findColour(tamberly::modalBackdropColourId).getARGB(), 0x73101010u);

    // This one object is edited step by step, so the order of assignments and comparisons matters:
    // it is standard here, special edition at the first whole-scheme comparison and Zeq at the
    // second.
    auto expected = ColourScheme::getStandardColourScheme();
    // Neither shadow nor textHighlight has a row in schemeColours, so their literal values are
    // pinned here.
    EXPECT_EQ(expected.shadow.getARGB(), 0x990E0E11u);
    EXPECT_EQ(expected.textHighlight.getARGB(), 0xCC56568Fu);
    expected.accent = zeqBlue;
    expected.accentTint = zeqBlueTint1;
    expected.accentTone = zeqBlueTone2;
    expected.meterLow = juce::Colour(0xFF6793DE);
    expected.meterMid = juce::Colour(0xFFE0B880);
    expected.meterHigh = juce::Colour(0xFFE8775B);
    expected.velvanePresenceIndicator = gold400;
    expected.velvanePresence = gold500;
    expected.velvanePresenceAndDriveIndicator = lightBlue400;
    expected.velvanePresenceAndDrive = lightBlue500;
    expected.lumbrelRing = gold300;
    expected.lumbrelGlow = gold300;
    expected.toggleOn = gold500;
    EXPECT_EQ(ColourScheme::getSpecialEditionColourScheme(), expected);
    // Zeq starts from the special edition values set above and changes just these three fields. A
    // new edit meant for the special edition alone would have to be undone here.
    expected.background = juce::Colour(0xFF181E2D);
    expected.outputMuteOn = red600;
    expected.phantomPowerOn = red600;
    EXPECT_EQ(ColourScheme::getZeqColourScheme(), expected);
}

TEST(Themes, PublishTheirFontsAndDrawDisabledControlsAtAQuarter)
{
    const auto lookAndFeel = tamberly::LookAndFeel::standard();
    const auto fonts = lookAndFeel->getFontScheme();
    EXPECT_FLOAT_EQ(lookAndFeel->getDisabledAlpha(), 0.25f);

    // Pairs each font identifier with the scheme member it must resolve to. The subheading
    // identifiers are left out because they do not come from this scheme.
    const std::pair<int, juce::Font> published[] = {
        { korvalund::h1FontId, fonts.h1 },
        { korvalund::h2FontId, fonts.h2 },
        { korvalund::h3FontId, fonts.h3 },
        { korvalund::h4FontId, fonts.h4 },
        { korvalund::h5FontId, fonts.h5 },
        { korvalund::bodyFontId, fonts.body },
        { tamberly::bodyLargeFontId, fonts.bodyLarge },
        { tamberly::bodyLargeBoldFontId, fonts.bodyLargeBold },
        { tamberly::bodyMediumFontId, fonts.bodyMedium },
        { tamberly::bodyMediumBoldFontId, fonts.bodyMediumBold },
        { tamberly::bodySmallFontId, fonts.bodySmall },
        { tamberly::bodySmallBoldFontId, fonts.bodySmallBold },
        { tamberly::h6FontId, fonts.h6 },
        { tamberly::linkLargeFontId, fonts.linkLarge },
        { tamberly::linkMediumFontId, fonts.linkMedium },
        { tamberly::linkSmallFontId, fonts.linkSmall },
        { tamberly::captionFontId, fonts.caption },
    };
    for (const auto& [id, font] : published)
    {
        SCOPED_TRACE(id);
        const auto found = lookAndFeel->findFont(id);
        // Compares typeface instances, so both fonts must share one loaded typeface. Together with
        // height and underline these are the properties checked; others, such as kerning, are not.
        EXPECT_EQ(found.getTypefacePtr(), font.getTypefacePtr());
        EXPECT_FLOAT_EQ(found.getHeight(), font.getHeight());
        EXPECT_EQ(found.isUnderlined(), font.isUnderlined());
    }
    // Points differ from getHeight() by a factor that depends on the typeface. The conversion is
    // done in floating point, hence the small tolerance.
    EXPECT_NEAR(lookAndFeel->findFont(korvalund::h1FontId).getHeightInPoints(), 45.0f, 1e-3);
    EXPECT_NEAR(lookAndFeel->findFont(korvalund::subheading1FontId).getHeightInPoints(), 23.0f, 1e-3)
        << "the subheadings keep the kit's fonts";
}

// The child never gets a look-and-feel of its own, so each result for it shows that the lookup
// climbs to the parent.
TEST(Themes, AreFoundThroughTheComponentsLookAndFeel)
{
    juce::Component parent;
    juce::Component child;
    parent.addChildComponent(child);

    // A JUCE look-and-feel that is not a tamberly one. The typed lookup must then give null, while
    // the scheme lookup falls back to the standard colours, so callers get a usable scheme either
    // way.
    juce::LookAndFeel_V4 plain;
    parent.setLookAndFeel(&plain);
    EXPECT_EQ(tamberly::LookAndFeel::get(child), nullptr);
    EXPECT_FALSE(tamberly::LookAndFeel::isValid(child));
    EXPECT_EQ(tamberly::LookAndFeel::getColourScheme(child), ColourScheme::getStandardColourScheme());

    const auto zeq = tamberly::LookAndFeel::zeq();
    parent.setLookAndFeel(zeq.get());
    EXPECT_EQ(tamberly::LookAndFeel::get(child), zeq.get());
    EXPECT_TRUE(tamberly::LookAndFeel::isValid(child));
    EXPECT_EQ(tamberly::LookAndFeel::getColourScheme(child), ColourScheme::getZeqColourScheme());
    EXPECT_EQ(child.findColour(tamberly::inputsPanelBackgroundColourId, true).getARGB(), 0xFF181E2Du);
    // The look-and-feels are declared after the components and are destroyed first. Detaching here
    // keeps the parent from still referring to zeq when it goes, which JUCE asserts against.
    parent.setLookAndFeel(nullptr);
}

TEST(Themes, AreChosenByProductAndSerialNumber)
{
    using tamberly::Theme;
    struct Case
    {
        // Empty when no product identifier is known; the last case shows that this gives the
        // standard theme even with a serial number that would otherwise matter.
        std::optional<std::uint16_t> productId;
        const char* serialNumber;
        // The using declaration above hides this namespace's own Theme struct, so this is the
        // tamberly type returned by getThemeForDevice.
        Theme expected;
    };
    // Product 0x4E1E gives Zeq with or without a serial number. Product 0x4E19 gives the special
    // edition for "SY000123", but not for the lower-case form, for "S12345" or for an empty
    // string. The same "SY000123" on 0x4E1A stays standard, so the serial number counts only
    // together with the product.
    const Case cases[] = {
        { 0x4E1E, "", Theme::zeq },
        { 0x4E1E, "SY123", Theme::zeq },
        { 0x4E19, "SY000123", Theme::specialEdition },
        { 0x4E19, "sy000123", Theme::standard },
        { 0x4E19, "S12345", Theme::standard },
        { 0x4E19, "", Theme::standard },
        { 0x4E1A, "SY000123", Theme::standard },
        { std::nullopt, "SY000123", Theme::standard },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serialNumber);
        EXPECT_EQ(tamberly::getThemeForDevice(c.productId, c.serialNumber), c.expected);
    }
}

TEST(KnobSchemes, DrawCapsInCodeOrFromTheThemesPictures)
{
    using tamberly::KnobScheme;
    namespace knobStyle = tamberly::knobStyle;
    const auto standard = KnobScheme::getStandardKnobScheme();
    EXPECT_TRUE(std::holds_alternative<knobStyle::Procedural>(standard.defaultStyle));
    EXPECT_TRUE(std::holds_alternative<knobStyle::Procedural>(standard.outputStyle));
    EXPECT_TRUE(standard.channelStyles.empty());

    const auto specialEdition = KnobScheme::getSpecialEditionKnobScheme();
    // An assertion that stops the test, because the std::get on this style further down would
    // throw if it held the other alternative.
    ASSERT_TRUE(std::holds_alternative<knobStyle::Image>(specialEdition.defaultStyle));
    EXPECT_TRUE(std::holds_alternative<knobStyle::Procedural>(specialEdition.outputStyle));

    const auto zeq = KnobScheme::getZeqKnobScheme();
    ASSERT_TRUE(std::holds_alternative<knobStyle::Image>(zeq.defaultStyle));
    const auto& black = std::get<knobStyle::Image>(zeq.defaultStyle);
    // Checked before the at() calls, which throw on a missing key. With exactly two entries, the
    // channels named here are the only ones with their own caps.
    ASSERT_EQ(zeq.channelStyles.size(), 2u);
    const auto& gold = std::get<knobStyle::Image>(zeq.channelStyles.at("Analogue 1"));
    EXPECT_EQ(zeq.channelStyles.at("Analogue 2"), zeq.channelStyles.at("Analogue 1"));
    EXPECT_FALSE(zeq.channelStyles.contains("Analogue 3"));
    const auto& output = std::get<knobStyle::Image>(zeq.outputStyle);

    for (const auto* image : { &black.base, &black.overlay, &gold.base, &gold.overlay,
             &std::get<knobStyle::Image>(specialEdition.defaultStyle).base })
    {
        // The bounds start at the origin, so this compares size alone. A picture that failed to
        // load would have empty bounds and fail here too.
        EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(96, 96));
    }
    EXPECT_EQ(output.base.getBounds(), juce::Rectangle<int>(108, 108));
    EXPECT_EQ(output.overlay.getBounds(), juce::Rectangle<int>(108, 108));
    // juce::Image compares by shared pixel data, not by content, so this only shows that the two
    // are separate images. The centre pixel of the 96 by 96 picture is compared next to show that
    // they also look different.
    EXPECT_NE(gold.base, black.base);
    EXPECT_NE(gold.base.getPixelAt(48, 48), black.base.getPixelAt(48, 48)) << "gold and black caps look different";
    EXPECT_EQ(KnobScheme::getZeqKnobScheme().defaultStyle, zeq.defaultStyle) << "the pictures are drawn once";
}

TEST(PopupMenus, AreRoundedWithHairlineSeparators)
{
    const auto lookAndFeel = tamberly::LookAndFeel::standard();
    const auto colours = lookAndFeel->getColourScheme();
    EXPECT_EQ(lookAndFeel->getPopupMenuBorderSize(), 0);
    EXPECT_EQ(lookAndFeel->getMenuWindowFlags(), 0);
    const juce::PopupMenu::Options options;

    // Cleared to transparent, so any alpha found later was put there by the drawing call.
    juce::Image menu(juce::Image::ARGB, 200, 100, true);
    {
        // The inner scope ends the Graphics object before pixels are read, so that pending drawing
        // has reached the image.
        juce::Graphics g(menu);
        lookAndFeel->drawPopupMenuBackgroundWithOptions(g, 200, 100, options);
    }
    // The fill has to come from the scheme, since fixedColours expects JUCE's own popup background
    // identifier to be transparent black.
    EXPECT_EQ(menu.getPixelAt(100, 50), colours.grey14);
    EXPECT_EQ(menu.getPixelAt(0, 0).getAlpha(), 0) << "the corners are round";
    EXPECT_EQ(menu.getPixelAt(199, 99).getAlpha(), 0);
    EXPECT_GT(menu.getPixelAt(100, 0).getAlpha(), 0) << "the border runs along the edge";

    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    juce::Image row(juce::Image::ARGB, 80, 30, true);
    {
        juce::Graphics g(row);
        // The item covers x 0 to 59 and y 10 to 18. Its middle row is 10 + 9 / 2 = 14, and an
        // inset of 2 at each end leaves the line on x 2 to 57. The image is wider than the item,
        // so the loop below also catches drawing past its right edge.
        lookAndFeel->drawPopupMenuItemWithOptions(g, { 0, 10, 60, 9 }, false, separator, options);
    }
    const auto line = colours.grey1.withAlpha(0.2f);
    for (int x = 0; x < 80; ++x)
    {
        SCOPED_TRACE(x);
        const bool onLine = x >= 2 && x < 58;
        // Only alpha is compared, since colour channels in a premultiplied image lose precision at
        // low opacity. Empty rows 13 and 15 show that the line is one pixel thick and not blurred
        // across rows.
        EXPECT_EQ(row.getPixelAt(x, 14).getAlpha(), onLine ? line.getAlpha() : 0);
        EXPECT_EQ(row.getPixelAt(x, 13).getAlpha(), 0);
        EXPECT_EQ(row.getPixelAt(x, 15).getAlpha(), 0);
    }

    // Starting at -1 shows that the call writes both outputs, as neither expected value could be
    // left over.
    int width = -1;
    int height = -1;
    // A separator ignores the standard item height of 20 and asks for a single pixel, whereas the
    // ordinary item below takes the full 20.
    lookAndFeel->getIdealPopupMenuItemSizeWithOptions({}, true, 20, width, height, options);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 1);
    lookAndFeel->getIdealPopupMenuItemSizeWithOptions("Item", false, 20, width, height, options);
    EXPECT_GT(width, 0);
    EXPECT_EQ(height, 20);
}

} // namespace

} // namespace themeTests
