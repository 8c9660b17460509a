#pragma once

// The stored form of the main window's position.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace juce
{

// A point as the framework's text form, "x, y". Reading splits at the comma and rounds each
// coordinate to the nearest integer, halves away from zero; a missing one reads as 0.
template <>
struct VariantConverter<Point<int>>
{
    static var toVar(const Point<int>& point) { return point.toString(); }
    static Point<int> fromVar(const var& v);
};

} // namespace juce
