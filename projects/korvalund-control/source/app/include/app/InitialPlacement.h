#pragma once

// Where the main window opens and which title-bar buttons it has. The model stores the window's
// centre and size; without them the default size opens centred on the primary display.
// Message thread only (the display list is the desktop's).

#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tamberly
{

// The centre of the primary display's user area; (0, 0) without a display.
juce::Point<int> getPrimaryScreenCentre();
// The same for a given user area (what the desktop reports, or a test's).
juce::Point<int> getScreenCentre(const std::optional<juce::Rectangle<int>>& userArea);

// Minimise and close; no maximise button.
int getTitleBarButtons();

// The window's first bounds in screen coordinates: the stored size (else the default's size)
// centred on the stored centre (else on the primary display).
juce::Rectangle<int> getInitialBounds(const Model& model, const juce::Rectangle<int>& defaultBounds);
juce::Rectangle<int> getInitialBounds(const Model& model, const juce::Rectangle<int>& defaultBounds,
    const std::optional<juce::Rectangle<int>>& primaryUserArea);

} // namespace tamberly
