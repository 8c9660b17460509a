#include "korvalund/widgets/Icon.h"

#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <cmath>

namespace korvalund
{

Icon::Icon(const void* svgData, int numBytes)
{
    if (svgData != nullptr && numBytes > 0)
        svg = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(svgData), numBytes));
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

Icon::~Icon() = default;

int Icon::currentColourId() const
{
    return isEnabled() ? iconColourId : disabledIconColourId;
}

std::unique_ptr<juce::Drawable> Icon::createIcon() const
{
    // A resource that did not parse draws nothing rather than a picture of nothing.
    if (svg == nullptr)
        return nullptr;
    auto drawable = juce::Drawable::createFromSVG(*svg);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, findColour(currentColourId(), true).withAlpha(1.0f));
    return drawable;
}

int Icon::getNaturalWidth() const
{
    return svg != nullptr ? svg->getIntAttribute("width") : 0;
}

int Icon::getNaturalHeight() const
{
    return svg != nullptr ? svg->getIntAttribute("height") : 0;
}

void Icon::drawPicture(juce::Graphics& g, juce::Colour colour) const
{
    if (const auto drawable = createIcon())
        drawable->drawWithin(g, getLocalBounds().toFloat(), placement, colour.getFloatAlpha());
}

void Icon::paint(juce::Graphics& g)
{
    const auto colour = findColour(currentColourId(), true);
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A window paints each frame into an image whose origin is the top left of all that the frame
    // repaints, and the framework draws a curve a little differently at each origin. Repainted in
    // a frame with a meter's rows at the last step of a hover, an icon came out some twenty levels
    // off at a few pixels from the same icon painted whole, and stayed so. Drawn once at its own
    // origin and copied, it reads the same in every frame. At a fractional scale a copy would lie a
    // fraction of a pixel from where drawing puts the picture: there it is drawn.
    if (scale != std::floor(scale))
    {
        drawn = {};
        drawPicture(g, colour);
        return;
    }
    const auto bounds = getLocalBounds();
    const auto size = (bounds * scale).withZeroOrigin();
    if (size.isEmpty())
        return;
    if (drawn.getBounds() != size || drawnColour != colour)
    {
        drawn = juce::Image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        drawnColour = colour;
        juce::Graphics picture(drawn);
        picture.addTransform(juce::AffineTransform::scale(scale));
        drawPicture(picture, colour);
    }
    drawImageUnderClip(g, drawn, bounds);
}

std::unique_ptr<juce::AccessibilityHandler> Icon::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

} // namespace korvalund
