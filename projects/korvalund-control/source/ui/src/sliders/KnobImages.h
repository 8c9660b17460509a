#pragma once

// The knob pictures of the special edition and Zeq themes: drawings of the project's own, made
// once on first use and shared by every scheme that shows them.

#include <juce_graphics/juce_graphics.h>

namespace tamberly::knobImages
{

enum class Name
{
    specialeditionknobbase2x_png,
    specialeditionknoboverlay2x_png,
    zeqblackpreampknobbase2x_png,
    zeqblackpreampknoboverlay2x_png,
    zeqgoldpreampknobbase2x_png,
    zeqgoldpreampknoboverlay2x_png,
    zeqblackoutputknobbase2x_png,
    zeqblackoutputknoboverlay2x_png,
};

juce::Image get(Name name);

} // namespace tamberly::knobImages
