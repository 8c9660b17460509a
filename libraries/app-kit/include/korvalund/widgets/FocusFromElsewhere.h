#pragma once

// Focus moves for changes the user did not make (a phone, MIDI, a preset, the device's own knobs):
// a control that changed may take the keyboard, so that a screen reader announces it, only while
// no other control has it. The model cannot tell a turn of the device's knob from a phone's, and
// the user's next key press belongs to the control they were using. Message thread only.

#include "korvalund/widgets/Focus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

// Whether the keyboard is with something other than the component, what is inside it, or what
// holds it (its page, its window). With nothing of the program focused, the keyboard may be with
// another program: the framework would take the display's focus from it to give the component the
// keyboard, so that counts as another control too.
inline bool isAnotherControlFocused(const juce::Component& component)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
    {
        const auto* peer = component.getPeer();
        return peer != nullptr && ! peer->isFocused();
    }
    return focused != &component && ! component.isParentOf(focused) && ! focused->isParentOf(&component);
}

// Whether the keyboard is with a control of another window than the component's.
inline bool isKeyboardInAnotherWindow(const juce::Component& component)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused->getTopLevelComponent() != component.getTopLevelComponent();
}

// grabFocusAsync for such a change: asked again when the call runs, since the user may have taken
// another control in between.
inline void grabFocusAsyncUnlessAnotherControlIsFocused(juce::Component& component)
{
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<juce::Component>(&component)]
        {
            if (safe != nullptr && isShowingOrOnDesktop(*safe) && ! isAnotherControlFocused(*safe))
                safe->grabKeyboardFocus();
        });
}

} // namespace korvalund
