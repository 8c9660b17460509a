#pragma once

// The background of the main window's left column, under the device menu, the navigation bar
// and the presets button: a fill and a divider line along its right edge. Message thread only.

#include "korvalund/widgets/Canvas.h"

namespace tamberly
{

class SideBar : public korvalund::IgnoredComponent
{
public:
    SideBar();

    // The divider's path in the given bounds: a vertical line half a point inside the right edge.
    static juce::Path getBorderPath(juce::Rectangle<float> bounds);

    void resized() override;

private:
    korvalund::Canvas background;
    korvalund::Canvas border;
};

} // namespace tamberly
