#pragma once

// Where the main window opens and which title-bar buttons it has. The model stores the window's
// centre and size; without them the default size opens centred on the primary display.
// Message thread only (the display list is the desktop's).

#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace tamberly
{

// The centre of the primary display's user area; (0, 0) without a display.
juce::Point<int> getPrimaryScreenCentre();
// The same for a given user area (what the desktop reports, or a test's).
juce::Point<int> getScreenCentre(const std::optional<juce::Rectangle<int>>& userArea);

// Minimise and close; no maximise button.
int getTitleBarButtons();

// The window's first bounds in screen coordinates: the stored size (else the default's size)
// centred on the stored centre (else on the primary display), kept whole inside the user area of
// the display that holds that centre (else the primary display's): no larger than it, and moved
// in as far as needed. The stored values come from a file and may be anything: a window larger
// than the screen took the process down, one far away showed a sliver or nothing, and a centre
// at the integer limits overflowed.
juce::Rectangle<int> getInitialBounds(const Model& model, const juce::Rectangle<int>& defaultBounds);
// The same on given user areas, the primary display's first; without any, nothing is constrained.
juce::Rectangle<int> getInitialBounds(
    const Model& model, const juce::Rectangle<int>& defaultBounds, const std::vector<juce::Rectangle<int>>& userAreas);

// The window's bounds after a change of its size or place: no larger than the user area, and
// moved into it as far as needed. The first bounds alone are not enough: a window grown from its
// top left corner for the device's page once reached past the lower right corner of the screen.
juce::Rectangle<int> keepInsideUserArea(const juce::Rectangle<int>& bounds, const juce::Rectangle<int>& userArea);

// The main window's rule for every size and place the application gives it: its size limits,
// then the whole window, frame included, inside the user area of the display that the framework
// finds for it (the display under its centre, else the nearest).
class OnScreenConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
        const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom,
        bool isStretchingRight) override;
};

} // namespace tamberly
