/*
 * Draws the knob pictures in code, each cap as a base and an overlay so that a gain ring can lie
 * between them. The first call to get() draws the whole set and keeps it; later calls index into
 * it by enum value.
 */
#include "sliders/KnobImages.h"

#include "ui/look/ColourPalette.h"

#include <array>

namespace tamberly::knobImages
{

namespace
{

struct CapLook
{
    juce::Colour bodyCentre;
    juce::Colour bodyEdge;
    juce::Colour rim;
    juce::Colour pointer;
    int knurls; // ridges round the edge; 0 for a smooth cap
};

// The image starts cleared to transparent, which leaves everything outside the cap see-through.
// The software type keeps the pixels in ordinary memory instead of a native image.
juce::Image newImage(int size)
{
    return juce::Image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
}

// The cap's body: a lit disc with a rim, and for output knobs a ridged edge.
juce::Image drawBase(int size, const CapLook& look)
{
    auto image = newImage(size);
    juce::Graphics g(image);
    const auto bounds = image.getBounds().toFloat().reduced(static_cast<float>(size) * 0.06f);
    const auto centre = bounds.getCentre();

    // The ridges go first so that the body covers their inner ends: they run from the full radius
    // in to 0.8 of it, while the body reaches out to 0.86.
    if (look.knurls > 0)
    {
        g.setColour(look.rim.darker(0.4f));
        const auto radius = bounds.getWidth() * 0.5f;
        for (int i = 0; i < look.knurls; ++i)
        {
            // 36 ridges stand 10 degrees apart. Each is built upright around the origin, then
            // rotated and only afterwards moved to the centre; the other order would swing it
            // around the image's corner.
            const auto angle
                = juce::MathConstants<float>::twoPi * static_cast<float>(i) / static_cast<float>(look.knurls);
            juce::Path ridge;
            ridge.addRoundedRectangle(-radius * 0.03f, -radius, radius * 0.06f, radius * 0.2f, radius * 0.02f);
            g.fillPath(ridge, juce::AffineTransform::rotation(angle).translated(centre));
        }
    }

    const auto body = look.knurls > 0 ? bounds.reduced(bounds.getWidth() * 0.07f) : bounds;
    g.setGradientFill(juce::ColourGradient(look.bodyCentre, centre.translated(0.0f, -body.getHeight() * 0.25f),
        look.bodyEdge, { centre.x, body.getBottom() }, true));
    g.fillEllipse(body);
    g.setColour(look.rim);
    g.drawEllipse(body.reduced(1.0f), static_cast<float>(size) * 0.025f);
    return image;
}

// What lies over the gain ring: the pointer at twelve o'clock and a soft top light.
juce::Image drawOverlay(int size, const CapLook& look)
{
    auto image = newImage(size);
    juce::Graphics g(image);
    const auto bounds = image.getBounds().toFloat().reduced(static_cast<float>(size) * 0.06f);
    const auto centre = bounds.getCentre();
    const auto radius = bounds.getWidth() * 0.5f;

    // Trims the light to the upper half: it runs from 0.12 to 0.98 of the radius below the top
    // edge, ending just above the centre.
    const auto light = bounds.reduced(radius * 0.12f).withTrimmedBottom(radius * 0.9f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.18f), light.getCentreX(), light.getY(),
        juce::Colours::white.withAlpha(0.0f), light.getCentreX(), light.getBottom(), false));
    g.fillEllipse(light);

    g.setColour(look.pointer);
    const auto width = static_cast<float>(size) * 0.04f;
    g.fillRoundedRectangle(
        centre.x - width * 0.5f, bounds.getY() + radius * 0.14f, width, radius * 0.42f, width * 0.5f);
    return image;
}

// The order must match the Name enum, since get() uses the enum value as index: base before
// overlay for each look. A new picture needs its place in both lists and a larger array size.
std::array<juce::Image, 8> drawAll()
{
    using namespace colourPalette;
    const CapLook specialEdition { zeqBlueTone1, zeqBlueTone2, gold300, gold300, 0 };
    const CapLook black { grey13, grey16, grey11, grey2, 0 };
    const CapLook gold { gold300, gold500, amber200, grey15, 0 };
    const CapLook blackOutput { grey13, grey16, grey10, grey2, 36 };
    return {
        drawBase(96, specialEdition),
        drawOverlay(96, specialEdition),
        drawBase(96, black),
        drawOverlay(96, black),
        drawBase(96, gold),
        drawOverlay(96, gold),
        drawBase(108, blackOutput),
        drawOverlay(108, blackOutput),
    };
}

} // namespace

// The static makes the drawing happen once, even with several threads calling. The returned images
// share their pixels with the stored ones, so callers must not paint into them.
juce::Image get(Name name)
{
    static const auto images = drawAll();
    return images[static_cast<std::size_t>(name)];
}

} // namespace tamberly::knobImages
