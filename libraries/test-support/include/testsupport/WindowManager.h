#pragma once

// A window manager's part on a display that has none (the tests' Xvfb): what one does to a
// top-level window when the user minimises it and when he restores it. Minimising sets the
// window's WM_STATE to IconicState, adds _NET_WM_STATE_HIDDEN and unmaps it; restoring maps it and
// sets them back. Both go through a display connection of their own, as a window manager is
// another client, and return once the display has them; the application hears of them through its
// own event queue. They return false when the component has no window.

namespace juce
{
class Component;
} // namespace juce

namespace testsupport
{

bool minimiseAsWindowManager(juce::Component& topLevel);
bool restoreAsWindowManager(juce::Component& topLevel);

} // namespace testsupport
