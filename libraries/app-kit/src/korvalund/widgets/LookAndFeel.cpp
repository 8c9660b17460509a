/*
 * Holds the kit's fonts and colours by id and supplies the defaults for both. The constructor
 * fills the font map from one table and derives several colours from those of the stock JUCE
 * look-and-feel; setFont() can then replace single fonts, which findFont() looks up. The free
 * functions serve widgets that need a default font, a stroked outline or a gradient without an
 * instance.
 */
#include "korvalund/widgets/LookAndFeel.h"

#include "korvalund/platform/FrameFlush.h"

namespace korvalund
{

namespace
{

struct DefaultFont
{
    FontId id;
    float pointHeight;
    bool isBold;
};

constexpr DefaultFont defaultFonts[] = {
    { h1FontId, 57.0f, true },
    { h2FontId, 48.0f, false },
    { h3FontId, 40.0f, true },
    { h4FontId, 33.0f, false },
    { h5FontId, 28.0f, true },
    { subheading1FontId, 23.0f, true },
    { subheading2FontId, 19.0f, true },
    { subheading3FontId, 14.0f, true },
    { bodyFontId, 16.0f, false },
};

juce::Font makeDefaultFont(FontId id)
{
    // An id missing from the table gets the plain makeFont() font rather than an error. For
    // h4FontId the table gives a plain font of 33 points.
    for (const auto& entry : defaultFonts)
    {
        if (entry.id == id)
            return makeFont()
                .withStyle(entry.isBold ? juce::Font::bold : juce::Font::plain)
                .withPointHeight(entry.pointHeight);
    }
    return makeFont();
}

} // namespace

LookAndFeel::LookAndFeel()
{
    assignDefaultFonts();
    assignDefaultColours();
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::setFont(int fontId, const juce::Font& font)
{
    fonts.insert_or_assign(fontId, font);
}

std::unique_ptr<juce::LowLevelGraphicsContext> LookAndFeel::createGraphicsContext(
    const juce::Image& imageToRenderOn, juce::Point<int> origin, const juce::RectangleList<int>& initialClip)
{
    // The stock context is returned unchanged; the override exists for this call, made each time a
    // context is created.
    FrameFlush::afterThisCallback();
    return juce::LookAndFeel_V4::createGraphicsContext(imageToRenderOn, origin, initialClip);
}

juce::Font LookAndFeel::findFont(int fontId) const
{
    const auto found = fonts.find(fontId);
    // An id that was never registered falls back to the same font that makeDefaultFont() uses for
    // unknown ids.
    return found != fonts.end() ? found->second : makeFont();
}

void LookAndFeel::assignDefaultFonts()
{
    for (const auto& entry : defaultFonts)
        setFont(entry.id, makeDefaultFont(entry.id));
}

void LookAndFeel::assignDefaultColours()
{
    // The base class has been constructed by now, so its colours can be read. They are copied as
    // values: changing juce::Label::textColourId later leaves the label colours set here as they
    // were.
    const auto labelText = findColour(juce::Label::textColourId);
    setColour(labelTextColourId, labelText);
    setColour(labelBoldTextColourId, labelText);
    setColour(labelItalicTextColourId, labelText);
    setColour(progressBarBackgroundColourId, findColour(juce::Slider::backgroundColourId));
    setColour(progressBarOutlineColourId, findColour(juce::Slider::trackColourId));
    setColour(progressBarFillColourId, findColour(juce::Slider::thumbColourId));
    setColour(borderedPanelBackgroundColourId, juce::Colours::white);
    setColour(borderedPanelBorderColourId, juce::Colours::black);
    setColour(iconColourId, juce::Colours::black);
    setColour(disabledIconColourId, juce::Colours::black.withAlpha(0.5f));
    setColour(qrCodeModuleColourId, juce::Colours::black);
    setColour(qrCodeBackgroundColourId, juce::Colours::white);
}

juce::Font makeFont()
{
    return juce::Font();
}

juce::Font makeFont(const juce::Typeface::Ptr& typeface)
{
    return juce::Font(typeface);
}

// This and the getters below read the table, so a font replaced through setFont() does not show up
// in them.
juce::Font getDefaultH1Font()
{
    return makeDefaultFont(h1FontId);
}

juce::Font getDefaultH2Font()
{
    return makeDefaultFont(h2FontId);
}

juce::Font getDefaultH3Font()
{
    return makeDefaultFont(h3FontId);
}

juce::Font getDefaultH4Font()
{
    return makeDefaultFont(h4FontId);
}

juce::Font getDefaultH5Font()
{
    return makeDefaultFont(h5FontId);
}

juce::Font getDefaultSubheading1Font()
{
    return makeDefaultFont(subheading1FontId);
}

juce::Font getDefaultSubheading2Font()
{
    return makeDefaultFont(subheading2FontId);
}

juce::Font getDefaultSubheading3Font()
{
    return makeDefaultFont(subheading3FontId);
}

juce::Font getDefaultBodyFont()
{
    return makeDefaultFont(bodyFontId);
}

juce::Path createStrokedPathWithRadius(const juce::Path& path, int radius)
{
    juce::Path stroked;
    // The number is the full thickness of the stroke, centred on the path: 4 reaches 2 to either
    // side.
    juce::PathStrokeType(static_cast<float>(radius)).createStrokedPath(stroked, path, {}, 1.0f);
    return stroked;
}

juce::AffineTransform createScaledTransform(const juce::Rectangle<float>& bounds)
{
    return juce::AffineTransform::scale(bounds.getWidth(), bounds.getHeight(), bounds.getX() + bounds.getWidth() * 0.5f,
        bounds.getY() + bounds.getHeight() * 0.5f);
}

juce::FillType scaleNormalisedGradientToBounds(
    const juce::ColourGradient& gradient, const juce::Rectangle<float>& bounds)
{
    return juce::FillType(gradient).transformed(createScaledTransform(bounds));
}

juce::ColourGradient createNormalisedRadialGradient(juce::Point<float> centre, juce::Colour inner, juce::Colour outer)
{
    // In a radial gradient the distance between the two points is the radius. The second lies one
    // unit above the centre, so the outer colour is reached at distance 1.
    return juce::ColourGradient(inner, centre, outer, { centre.x, centre.y - 1.0f }, true);
}

} // namespace korvalund
