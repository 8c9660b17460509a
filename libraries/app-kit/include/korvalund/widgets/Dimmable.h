#pragma once

// Dimming of disabled components. A component takes part by carrying the boolean property
// "shouldDim"; a disabled one is drawn at the kit look and feel's disabled alpha, unless a disabled
// dimmable ancestor already dims it (it would otherwise be faded twice). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace korvalund
{

inline const juce::Identifier shouldDimProperty { "shouldDim" };

// Whether the component carries "shouldDim" true (absent means false).
bool shouldDim(const juce::Component& component);

// Sets the component's opacity from its enablement, by the rule above.
void applyDimming(juce::Component& component);

template <typename T>
class Dimmable : public T
{
public:
    template <typename... Args>
    explicit Dimmable(Args&&... args)
        : T(std::forward<Args>(args)...)
    {
        this->getProperties().set(shouldDimProperty, true);
    }

protected:
    void enablementChanged() override
    {
        T::enablementChanged();
        applyDimming(*this);
    }

    void parentHierarchyChanged() override
    {
        T::parentHierarchyChanged();
        if (! this->isEnabled())
            enablementChanged();
    }

    void lookAndFeelChanged() override
    {
        T::lookAndFeelChanged();
        if (! this->isEnabled())
            enablementChanged();
    }
};

class DimmableComponent : public Dimmable<juce::Component>
{
};

} // namespace korvalund
