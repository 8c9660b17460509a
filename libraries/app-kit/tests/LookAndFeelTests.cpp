/*
 * Checks the fonts and colours that the kit's look and feel gives for its ids, and the helpers
 * that build transforms, gradients and stroked paths. The first two tests run through tables of
 * ids and then try an id that has no entry of its own. The drawing tests work on small shapes
 * whose results can be computed by hand. Each test builds what it needs, so their order doesn't
 * matter.
 */
#include "korvalund/widgets/LookAndFeel.h"

#include <gtest/gtest.h>

namespace kitLookAndFeelTests
{

namespace
{

// Compares typeface name, style and height one by one, so a failure names the property that
// differs. Other properties, such as kerning, aren't compared.
void expectSameFont(const juce::Font& actual, const juce::Font& expected)
{
    EXPECT_EQ(actual.getTypefaceName(), expected.getTypefaceName());
    EXPECT_EQ(actual.getTypefaceStyle(), expected.getTypefaceStyle());
    EXPECT_FLOAT_EQ(actual.getHeight(), expected.getHeight());
}

TEST(KitLookAndFeel, RegistersTheKitFontsAndFallsBackToTheDefaultFont)
{
    korvalund::LookAndFeel lookAndFeel;
    EXPECT_FLOAT_EQ(lookAndFeel.getDisabledAlpha(), 1.0f);

    struct Case
    {
        int id;
        float pointHeight;
        bool isBold;
    };
    const Case cases[] = {
        { korvalund::h1FontId, 57, true },
        { korvalund::h2FontId, 48, false },
        { korvalund::h3FontId, 40, true },
        { korvalund::h4FontId, 33, false },
        { korvalund::h5FontId, 28, true },
        { korvalund::subheading1FontId, 23, true },
        { korvalund::subheading2FontId, 19, true },
        { korvalund::subheading3FontId, 14, true },
        { korvalund::bodyFontId, 16, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto font = lookAndFeel.findFont(c.id);
        // The height in points is converted from the font's own height through the typeface's
        // metrics, hence a tolerance instead of an exact comparison.
        EXPECT_NEAR(font.getHeightInPoints(), c.pointHeight, 1e-3);
        EXPECT_EQ(font.isBold(), c.isBold);
    }
    expectSameFont(lookAndFeel.findFont(korvalund::h1FontId), korvalund::getDefaultH1Font());

    // An id without a font gives the default font. The first setFont then registers one for it,
    // and the second has to replace that: 7 high, no longer 31.
    expectSameFont(lookAndFeel.findFont(12345), korvalund::makeFont());
    const auto f = korvalund::makeFont().withHeight(31.0f);
    const auto g = korvalund::makeFont().withHeight(7.0f);
    lookAndFeel.setFont(12345, f);
    expectSameFont(lookAndFeel.findFont(12345), f);
    lookAndFeel.setFont(12345, g);
    expectSameFont(lookAndFeel.findFont(12345), g);
}

TEST(KitLookAndFeel, GivesEveryKitColourButTheFocusOutlineADefault)
{
    korvalund::LookAndFeel lookAndFeel;
    // A plain framework look and feel supplies the expected values, so they follow the framework's
    // own colour scheme.
    const juce::LookAndFeel_V4 v4;
    struct Case
    {
        int id;
        juce::Colour expected;
    };
    // The disabled icon colour is black with an alpha of 0x80, 128 of 255, so about half
    // transparent.
    const Case cases[] = {
        { korvalund::labelTextColourId, v4.findColour(juce::Label::textColourId) },
        { korvalund::labelBoldTextColourId, v4.findColour(juce::Label::textColourId) },
        { korvalund::labelItalicTextColourId, v4.findColour(juce::Label::textColourId) },
        { korvalund::progressBarBackgroundColourId, v4.findColour(juce::Slider::backgroundColourId) },
        { korvalund::progressBarOutlineColourId, v4.findColour(juce::Slider::trackColourId) },
        { korvalund::progressBarFillColourId, v4.findColour(juce::Slider::thumbColourId) },
        { korvalund::borderedPanelBackgroundColourId, juce::Colours::white },
        { korvalund::borderedPanelBorderColourId, juce::Colours::black },
        { korvalund::iconColourId, juce::Colours::black },
        { korvalund::disabledIconColourId, juce::Colour(0x80000000) },
        { korvalund::qrCodeModuleColourId, juce::Colours::black },
        { korvalund::qrCodeBackgroundColourId, juce::Colours::white },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Has to come first: findColour gives black for an id that was never set, which would pass
        // for the entries that expect black.
        ASSERT_TRUE(lookAndFeel.isColourSpecified(c.id));
        EXPECT_EQ(lookAndFeel.findColour(c.id), c.expected);
    }
    // Nothing is registered for this id, so code that wants the colour has to ask
    // isColourSpecified before findColour.
    EXPECT_FALSE(lookAndFeel.isColourSpecified(korvalund::focusOutlineColourId));
}

TEST(KitDrawing, ScalesAndStretchesUnitGradientsOverBounds)
{
    // The bounds have their centre at (60, 45), which stays fixed. One unit from it becomes a
    // whole width or height, not half of one: (61, 46) goes to (60 + 100, 45 + 50) = (160, 95).
    const auto transform = korvalund::createScaledTransform({ 10, 20, 100, 50 });
    juce::Point<float> centre { 60, 45 };
    EXPECT_EQ(centre.transformedBy(transform), centre);
    EXPECT_EQ(juce::Point<float>(61, 46).transformedBy(transform), juce::Point<float>(160, 95));

    const auto gradient = korvalund::createNormalisedRadialGradient({ 0, 0 }, juce::Colours::red, juce::Colours::blue);
    EXPECT_TRUE(gradient.isRadial);
    EXPECT_EQ(gradient.point1, juce::Point<float>(0, 0));
    // The outer point lies one unit straight above the centre, which makes the radius 1, the size
    // that the scaling expects.
    EXPECT_EQ(gradient.point2, juce::Point<float>(0, -1));
    EXPECT_EQ(gradient.getColourAtPosition(0.0), juce::Colours::red);
    EXPECT_EQ(gradient.getColourAtPosition(1.0), juce::Colours::blue);

    // A unit circle's gradient stretched over an image fills it from the centre outwards.
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(image);
        const auto bounds = image.getBounds().toFloat();
        // The radius of 1 becomes 40 across and 20 down. The left edge is 20 pixels from the
        // centre at x = 20, and 20 / 40 = 0.5 puts it midway between white and black.
        g.setFillType(korvalund::scaleNormalisedGradientToBounds(
            korvalund::createNormalisedRadialGradient(bounds.getCentre(), juce::Colours::white, juce::Colours::black),
            bounds));
        g.fillAll();
    }
    EXPECT_GT(image.getPixelAt(20, 10).getBrightness(), 0.95f);
    EXPECT_LT(image.getPixelAt(0, 10).getBrightness(), 0.6f) << "half a width out is half way to the outer colour";
    EXPECT_GT(image.getPixelAt(0, 10).getBrightness(), 0.4f);
}

TEST(KitDrawing, StrokesAPathToABandOfTheRadius)
{
    juce::Path line;
    line.startNewSubPath(0, 0);
    line.lineTo(100, 0);
    // The 4 is the full width of the band, not the distance to either side. The ends are cut flat:
    // caps reaching past them would make the band wider than 100.
    const auto band = korvalund::createStrokedPathWithRadius(line, 4).getBounds();
    EXPECT_FLOAT_EQ(band.getHeight(), 4.0f);
    EXPECT_FLOAT_EQ(band.getWidth(), 100.0f);
}

} // namespace

} // namespace kitLookAndFeelTests
