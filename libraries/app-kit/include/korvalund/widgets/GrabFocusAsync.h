#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

// Gives the component keyboard focus on a later turn of the message loop, when it still exists
// and is showing or on the desktop; otherwise nothing happens. Message thread.
void grabFocusAsync(juce::Component& component);

} // namespace korvalund
