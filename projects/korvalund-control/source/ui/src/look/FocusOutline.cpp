#include "ui/look/FocusOutline.h"

namespace tamberly
{

FocusOutline::FocusOutline()
{
    // The halo's inner edge follows the 4-pixel corners of the controls it goes round.
    setCornerRadius(4.0f + ringThickness + haloThickness);
    setOffset(0.0f);
    setHaloThickness(haloThickness);
    setStrokeType(juce::PathStrokeType(ringThickness));
}

} // namespace tamberly
