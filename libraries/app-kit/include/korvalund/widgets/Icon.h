#pragma once

// One monochrome SVG picture tinted by the kit's icon colour ids: pure black ink takes the
// colour's RGB, the colour's alpha fades the whole picture. The SVG is parsed once; the picture is
// drawn again whenever the colour it is painted in, its size or the display scale changes, so the
// tint always follows the current colours. Message thread only.

#include "korvalund/widgets/Dimmable.h"

namespace korvalund
{

class Icon : public DimmableComponent
{
public:
    Icon(const void* svgData, int numBytes);
    explicit Icon(const juce::MemoryBlock& svg)
        : Icon(svg.getData(), static_cast<int>(svg.getSize()))
    {
    }
    ~Icon() override;

    // The picture in the current colour, or null when the SVG did not parse.
    std::unique_ptr<juce::Drawable> createIcon() const;

    // The SVG's own "width" and "height" (0 when missing or when it did not parse).
    int getNaturalWidth() const;
    int getNaturalHeight() const;

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    int currentColourId() const;
    void drawPicture(juce::Graphics& g, juce::Colour colour) const;

    std::unique_ptr<juce::XmlElement> svg;
    juce::RectanglePlacement placement { juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize };
    // The picture as last drawn, at a display scale of whole pixels, and in what colour.
    juce::Image drawn;
    juce::Colour drawnColour;
};

} // namespace korvalund
