#pragma once

#include "korvalund/widgets/ShadowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund::testing
{

// The tree painted over a colour, as a window paints the area (a rectangle or a list of them)
// that its repaints asked for, on a display of that scale.
template <typename Area>
juce::Image paintOver(
    juce::Component& root, juce::Colour under, int width, int height, const Area& area, float scale = 1.0f)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.fillAll(under);
    g.reduceClipRegion(area);
    root.paintEntireComponent(g, true);
    return image;
}

// The same in an image as large as the tree on that display.
template <typename Area>
juce::Image paintOverAtScale(juce::Component& root, juce::Colour under, float scale, const Area& area)
{
    return paintOver(root, under, juce::roundToInt(root.getWidth() * scale), juce::roundToInt(root.getHeight() * scale),
        area, scale);
}

// Gives a shadow its parameters and its target's outline as a control gives them: moved by its
// offset, and reaching as far round its target as it blurs.
inline void castShadow(
    korvalund::OuterShadowComponent& shadow, const korvalund::ShadowParameters& parameters, const juce::Path& outline)
{
    shadow.shadow.setParameters({ parameters });
    shadow.offset = parameters.offset;
    shadow.margin = parameters.radius;
    shadow.path = outline;
    shadow.shadowChanged();
    shadow.updateVisibility();
}

} // namespace korvalund::testing
