#pragma once

// The application's focus outline, one over each window's content: a 2-pixel ring of the theme's
// focus colour round a 2-pixel dark halo. The light ring stands out on dark fills and the halo on
// light ones, so the outline shows whatever the focused control and the surface under it are
// painted with. Message thread only.

#include "korvalund/widgets/FocusOutline.h"

namespace tamberly
{

class FocusOutline : public korvalund::FocusOutline
{
public:
    static constexpr float ringThickness = 2.0f;
    static constexpr float haloThickness = 2.0f;
    // How far the outline reaches out of what it goes round.
    static constexpr int extent = static_cast<int>(ringThickness + haloThickness);

    FocusOutline();
};

} // namespace tamberly
