#include "korvalund/widgets/Focus.h"

#include "korvalund/widgets/FocusFromElsewhere.h"

namespace korvalund
{

ExplicitFocusOrder ExplicitFocusOrder::startingWith(juce::Component& component)
{
    ExplicitFocusOrder order;
    order.then(component);
    return order;
}

ExplicitFocusOrder& ExplicitFocusOrder::then(juce::Component& component)
{
    component.setExplicitFocusOrder(next++);
    return *this;
}

FocusMediator::FocusMediator(juce::Component& component)
    : component(component)
{
    component.addComponentListener(this);
}

FocusMediator::~FocusMediator()
{
    component.removeComponentListener(this);
}

void FocusMediator::updateComponentFocus()
{
    if (component.isShowing() && component.isEnabled())
    {
        // A panel may show for a change the user did not make, such as the end of a firmware
        // update: the window the user is typing in keeps the keyboard.
        if (! isKeyboardInAnotherWindow(component))
            component.grabKeyboardFocus();
    }
    else
        component.giveAwayKeyboardFocus();
}

juce::Component* getFirstAccessibleChildComponent(juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildren())
        if (child->isVisible() && child->isAccessible())
            return child;
    return nullptr;
}

void focusFirstAccessibleChildComponent(juce::Component* parent)
{
    if (auto* child = getFirstAccessibleChildComponent(parent))
        child->grabKeyboardFocus();
}

void setModalComponentAccessibilityText(const juce::String& text)
{
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->setTitle(text);
        modal->setDescription(text);
    }
}

} // namespace korvalund
