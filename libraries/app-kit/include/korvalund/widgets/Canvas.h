#pragma once

// A dimmable component painted by one function, so kit components can draw in layers without a
// subclass per layer. Message thread only.

#include "korvalund/widgets/Dimmable.h"

#include <functional>

namespace korvalund
{

class Canvas : public DimmableComponent
{
public:
    void setPaintFunction(std::function<void(juce::Graphics&)> function) { paintFunction = std::move(function); }

    void paint(juce::Graphics& g) override
    {
        if (paintFunction)
            paintFunction(g);
    }

private:
    std::function<void(juce::Graphics&)> paintFunction;
};

// A layout container that screen readers skip: its children read as children of its parent.
class IgnoredComponent : public juce::Component
{
public:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler(*this);
    }
};

} // namespace korvalund
