#pragma once

// Focus helpers of the pages: an explicit tab order, a listener that keeps a showing page
// focused, and small searches of the component tree. Message thread only.

#include "korvalund/widgets/GrabFocusAsync.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

class ExplicitFocusOrder
{
public:
    // Gives the component order 1; the next one given gets 2.
    static ExplicitFocusOrder startingWith(juce::Component& component);
    ExplicitFocusOrder& then(juce::Component& component);

private:
    int next = 1;
};

// Keeps keyboard focus on the component while it is showing and enabled, unless another window has
// it, and lets it go otherwise.
class FocusMediator : private juce::ComponentListener
{
public:
    explicit FocusMediator(juce::Component& component);
    ~FocusMediator() override;

    void updateComponentFocus();

private:
    void componentVisibilityChanged(juce::Component&) override { updateComponentFocus(); }
    void componentEnablementChanged(juce::Component&) override { updateComponentFocus(); }
    void componentParentHierarchyChanged(juce::Component&) override { updateComponentFocus(); }

    juce::Component& component;
};

// Whether focus can move to the component now: it is on screen, or a window of its own.
inline bool isShowingOrOnDesktop(const juce::Component& component)
{
    return component.isShowing() || component.isOnDesktop();
}

juce::Component* getFirstAccessibleChildComponent(juce::Component* parent);
void focusFirstAccessibleChildComponent(juce::Component* parent);
// Names the topmost modal component for screen readers; nothing when none is modal.
void setModalComponentAccessibilityText(const juce::String& text);

// The first direct child that is a T, else the first match under each child in turn.
template <typename T>
T* findChildWithTypeRecursively(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* match = dynamic_cast<T*>(child))
            return match;
    for (auto* child : parent.getChildren())
        if (auto* match = findChildWithTypeRecursively<T>(*child))
            return match;
    return nullptr;
}

// Lets screen readers reach a component that is scrolled out of view.
class OffScreenAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    using juce::AccessibilityHandler::AccessibilityHandler;
    juce::AccessibleState getCurrentState() const override
    {
        return juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
    }
};

} // namespace korvalund
