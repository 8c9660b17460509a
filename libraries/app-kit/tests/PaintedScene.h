#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund::testing
{

// The tree painted over a colour, as a window paints the area (a rectangle or a list of them)
// that its repaints asked for.
template <typename Area>
juce::Image paintOver(juce::Component& root, juce::Colour under, int width, int height, const Area& area)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(under);
    g.reduceClipRegion(area);
    root.paintEntireComponent(g, true);
    return image;
}

} // namespace korvalund::testing
