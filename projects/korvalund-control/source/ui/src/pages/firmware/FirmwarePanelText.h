#pragma once

// What the firmware update panels share: their title and description labels, and the colours they
// take from the application's look and feel. Message thread only.

#include "korvalund/widgets/Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly::firmwarePanelText
{

// A main button is at least this wide and high.
inline constexpr float wideButtonMinimumWidth = 264.0f;
inline constexpr float wideButtonMinimumHeight = 39.0f;

// Centred at the top, reachable from the keyboard; the description wraps.
void setUpTitle(korvalund::Label& title);
void setUpDescription(korvalund::Label& description);

// The title in the page text colour, only under the application's look and feel.
void applyTitleColour(const juce::Component& panel, korvalund::Label& title);

} // namespace tamberly::firmwarePanelText
