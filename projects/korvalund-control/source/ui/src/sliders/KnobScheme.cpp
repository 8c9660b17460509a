/*
 * Puts together the sets of knob styles that a theme uses, from pairs of ready-drawn base and
 * overlay pictures.
 */
#include "ui/sliders/KnobScheme.h"

#include "sliders/KnobImages.h"

namespace tamberly
{

namespace
{

knobStyle::Image imageStyle(knobImages::Name base, knobImages::Name overlay)
{
    return { knobImages::get(base), knobImages::get(overlay) };
}

} // namespace

// Leaves every style at the default that KnobScheme itself declares.
KnobScheme KnobScheme::getStandardKnobScheme()
{
    return {};
}

KnobScheme KnobScheme::getSpecialEditionKnobScheme()
{
    using enum knobImages::Name;
    KnobScheme scheme;
    scheme.defaultStyle = imageStyle(specialeditionknobbase2x_png, specialeditionknoboverlay2x_png);
    return scheme;
}

KnobScheme KnobScheme::getZeqKnobScheme()
{
    using enum knobImages::Name;
    KnobScheme scheme;
    scheme.defaultStyle = imageStyle(zeqblackpreampknobbase2x_png, zeqblackpreampknoboverlay2x_png);
    const auto gold = imageStyle(zeqgoldpreampknobbase2x_png, zeqgoldpreampknoboverlay2x_png);
    // The keys are plain channel names and have to match the names used for lookup letter by
    // letter. Both entries hold the same gold style.
    scheme.channelStyles = { { "Analogue 1", gold }, { "Analogue 2", gold } };
    scheme.outputStyle = imageStyle(zeqblackoutputknobbase2x_png, zeqblackoutputknoboverlay2x_png);
    return scheme;
}

} // namespace tamberly
