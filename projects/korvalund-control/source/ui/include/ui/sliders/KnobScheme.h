#pragma once

// How the knob caps of a theme are drawn: in code, or from a pair of pictures. A plain value.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <variant>

namespace tamberly
{

namespace knobStyle
{

// The cap is drawn in code.
struct Procedural
{
    bool operator==(const Procedural&) const = default;
};

// Pictures at twice the drawn resolution: base under the gain ring, overlay over it.
struct Image
{
    juce::Image base;
    juce::Image overlay;

    bool operator==(const Image&) const = default;
};

} // namespace knobStyle

using KnobStyle = std::variant<knobStyle::Procedural, knobStyle::Image>;

struct KnobScheme
{
    // For every knob without an entry in channelStyles.
    KnobStyle defaultStyle;
    // By channel name.
    std::map<juce::String, KnobStyle> channelStyles;
    // The output level knob of the outputs panel.
    KnobStyle outputStyle;

    static KnobScheme getStandardKnobScheme();
    static KnobScheme getSpecialEditionKnobScheme();
    static KnobScheme getZeqKnobScheme();
};

} // namespace tamberly
