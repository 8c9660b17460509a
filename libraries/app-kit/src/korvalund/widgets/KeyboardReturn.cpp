/*
 * Notes the active top-level window and the focused control inside it, so that the keyboard can be
 * handed back later. Each remember() replaces the earlier note, and giveBack() uses a note once,
 * falling back from the control to its window.
 */
#include "korvalund/widgets/KeyboardReturn.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/WindowUtilities.h"

#include <utility>

namespace korvalund
{

void KeyboardReturn::remember(const juce::Component* opening)
{
    KC_ASSERT_MESSAGE_THREAD();
    forget();
    auto* active = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (active == nullptr || active == opening)
        return;
    window = active;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && active->isParentOf(focused))
        control = focused;
}

void KeyboardReturn::giveBack()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Both notes are cleared before any focus moves, so a nested call finds nothing left to give
    // back.
    auto* back = std::exchange(window, nullptr).getComponent();
    auto* left = std::exchange(control, nullptr).getComponent();
    if (back == nullptr || ! back->isShowing())
        return;
    if (left != nullptr && left->isShowing())
        giveKeyboardTo(*left);
    else
        bringToFront(*back);
}

void KeyboardReturn::forget()
{
    window = nullptr;
    control = nullptr;
}

juce::Component* KeyboardReturn::getWindow() const
{
    return window != nullptr && window->isShowing() ? window.getComponent() : nullptr;
}

} // namespace korvalund
