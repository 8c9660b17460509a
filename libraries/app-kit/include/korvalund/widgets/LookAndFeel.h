#pragma once

// The interface kit's look and feel: fonts by identifier, the opacity of disabled kit components
// and a default for every kit colour identifier, so that kit components draw sensibly under a
// look and feel that knows nothing of the application. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace korvalund
{

// The kit's font identifiers, carried by labels, text buttons and text fields.
enum FontId : int
{
    h1FontId = 0x0F000000,
    h2FontId = 0x0F000001,
    h3FontId = 0x0F000002,
    h4FontId = 0x0F000003,
    h5FontId = 0x0F000004,
    subheading1FontId = 0x0F000005,
    subheading2FontId = 0x0F000006,
    subheading3FontId = 0x0F000007,
    bodyFontId = 0x0F000008,
};

// The kit's colour identifiers. The kit components that read them name them as their own
// (a label's textColourId is labelTextColourId).
enum KitColourId : int
{
    labelTextColourId = 0x0C000000,
    labelBoldTextColourId = 0x0C000001,
    labelItalicTextColourId = 0x0C000002,
    progressBarBackgroundColourId = 0x0C000003,
    progressBarOutlineColourId = 0x0C000004,
    progressBarFillColourId = 0x0C000005,
    borderedPanelBackgroundColourId = 0x0C000006,
    borderedPanelBorderColourId = 0x0C000007,
    iconColourId = 0x0C000008,
    disabledIconColourId = 0x0C000009,
    qrCodeModuleColourId = 0x0C00000A,
    qrCodeBackgroundColourId = 0x0C00000B,
    // No kit default: the application's look and feel sets them.
    focusOutlineColourId = 0x0C00000C,
    focusOutlineHaloColourId = 0x0C00000D,
};

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    // Replaces any font registered under the identifier before.
    void setFont(int fontId, const juce::Font& font);
    // The default font when nothing is registered under the identifier.
    juce::Font findFont(int fontId) const;

    void setDisabledAlpha(float alpha) { disabledAlpha = alpha; }
    float getDisabledAlpha() const { return disabledAlpha; }

    // The framework asks for a window's frame here: the frame goes to the window system in the turn
    // that paints it (FrameFlush).
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext(const juce::Image& imageToRenderOn,
        juce::Point<int> origin, const juce::RectangleList<int>& initialClip) override;

private:
    void assignDefaultFonts();
    void assignDefaultColours();

    std::unordered_map<int, juce::Font> fonts;
    float disabledAlpha = 1.0f;
};

// JUCE 7.0.5 has no juce::FontOptions: these build the same fonts from juce::Font directly.
juce::Font makeFont();
juce::Font makeFont(const juce::Typeface::Ptr& typeface);

juce::Font getDefaultH1Font();
juce::Font getDefaultH2Font();
juce::Font getDefaultH3Font();
juce::Font getDefaultH4Font();
juce::Font getDefaultH5Font();
juce::Font getDefaultSubheading1Font();
juce::Font getDefaultSubheading2Font();
juce::Font getDefaultSubheading3Font();
juce::Font getDefaultBodyFont();

// The outline of path stroked to a band radius pixels thick.
juce::Path createStrokedPathWithRadius(const juce::Path& path, int radius);

// A scale by the rectangle's size about its centre.
juce::AffineTransform createScaledTransform(const juce::Rectangle<float>& bounds);

// A gradient laid out in unit coordinates, stretched over bounds.
juce::FillType scaleNormalisedGradientToBounds(
    const juce::ColourGradient& gradient, const juce::Rectangle<float>& bounds);

// A radial gradient of radius 1 around centre: with scaleNormalisedGradientToBounds it fits
// any rectangle.
juce::ColourGradient createNormalisedRadialGradient(juce::Point<float> centre, juce::Colour inner, juce::Colour outer);

} // namespace korvalund
