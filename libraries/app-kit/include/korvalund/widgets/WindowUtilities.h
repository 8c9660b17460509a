#pragma once

// Window helpers. On Linux windows keep the window manager's title bar: the integrated title bar
// of other platforms is left out, and asking for it changes nothing, however often.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvalund
{

void setUsingIntegratedTitleBar(juce::DocumentWindow& window);

// The native frame of the component's window as its peer reports it; zero without a peer or
// without a window manager that draws one.
juce::BorderSize<int> getNativeFrameSize(const juce::Component& component);

// Brings the top-level window to the front with the keyboard, on a display with a window manager
// (which acts on the window's request) or without one (where nobody does, and the window raises
// itself): a window that takes the keyboard behind another would take keys typed unseen.
void bringToFront(juce::Component& window);
// The control takes the keyboard, and its window comes to the front with it as bringToFront brings
// one: the control first, since a window given the keyboard as a whole hands it to its first control.
void giveKeyboardTo(juce::Component& control);

namespace messageManager
{

// Runs the function on the message thread and waits for it, rethrowing what it threw. Called on
// the message thread it runs the function directly. Throws std::runtime_error when the function
// cannot be posted or the message loop stops before running it.
void invoke(const std::function<void()>& function);

} // namespace messageManager

} // namespace korvalund
