#pragma once

// What the routing tests share: routing sources built in a line, and a user's click and typing in a
// window on the display (the way through a source menu is the test kit's).

#include "testsupport/PopupMenus.h"
#include "ui/text/NumericTextField.h"

#include "model/Routing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tamberly::test
{

// A pair whose channels are named after it with " L" and " R".
inline StereoRoutingSource stereoSource(int left, int right, const juce::String& name, bool available = true)
{
    StereoRoutingSource pair;
    pair.isAvailable = available;
    pair.name = name;
    pair.left = { vov::SourceId { left }, name + " L" };
    pair.right = { vov::SourceId { right }, name + " R" };
    return pair;
}

inline RoutingSourceGroup sourceGroup(const juce::String& name, const std::vector<RoutingSource>& sources)
{
    RoutingSourceGroup group;
    group.name = name;
    for (const auto& source : sources)
        group.sources.add(source);
    return group;
}

// A click at the middle of the component, wherever it lies in the window.
inline bool clickOn(juce::Component& window, juce::Component& target)
{
    const auto clicked
        = testsupport::clickAt(window, window.getLocalArea(&target, target.getLocalBounds()).getCentre());
    testsupport::drainMessageLoop();
    return clicked;
}

// The user tabs to the field, types the number and presses Return.
inline bool typeNumber(juce::Component& window, NumericTextField& field, const juce::String& number)
{
    // Whatever a menu chosen just before still has to do as it closes runs before the field takes
    // the focus, so none of it can take the focus from the field while the number is typed.
    if (! testsupport::runMessageLoopUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
        return false;
    testsupport::drainMessageLoop();
    auto& slider = field.getOverlay().getInnerSlider();
    slider.grabKeyboardFocus();
    if (! testsupport::runMessageLoopUntil([&slider] { return slider.hasKeyboardFocus(false); }))
        return false;
    for (const auto character : number)
    {
        testsupport::pressKey(window, juce::KeyPress(static_cast<int>(character), {}, character));
        testsupport::drainMessageLoop();
    }
    testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey));
    testsupport::drainMessageLoop();
    return true;
}

} // namespace tamberly::test
