#include "korvalund/widgets/Icon.h"

#include "korvalund/widgets/LookAndFeel.h"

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

void Icon::paint(juce::Graphics& g)
{
    const auto opacity = findColour(currentColourId(), true).getFloatAlpha();
    if (const auto drawable = createIcon())
        drawable->drawWithin(g, getLocalBounds().toFloat(), placement, opacity);
}

std::unique_ptr<juce::AccessibilityHandler> Icon::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

} // namespace korvalund
