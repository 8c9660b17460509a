#pragma once

// Where the keyboard goes back to when a window of the program's own that took it closes (a tool
// window, a file chooser): to the control the user left in the window he opened it from. Without a
// window manager nobody gives the keyboard on when the window that had it goes: it falls to the
// display's root window, and Tab and the shortcuts reach nothing until a click. And a window given
// the keyboard as a whole hands it to its first control, not to the one the user left there.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

class KeyboardReturn
{
public:
    // Remembers the window in front of the program's and the control that has the keyboard in
    // it, unless that window is the one that opens: the opening window is active at once when it
    // is shown with the keyboard.
    void remember(const juce::Component* opening);
    // The remembered control takes the keyboard, and its window comes to the front with it; the
    // window's first control does when that one no longer shows. Does nothing when the window no
    // longer shows. Forgets what it remembered.
    void giveBack();
    void forget();

    // The window the keyboard goes back to, while it is remembered and shows.
    juce::Component* getWindow() const;

private:
    juce::Component::SafePointer<juce::Component> window;
    juce::Component::SafePointer<juce::Component> control;
};

} // namespace korvalund
