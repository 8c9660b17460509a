#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace korvalund
{

// Binds one property of one tree node. set writes through the framework's VariantConverter of T;
// onChange is called whenever the node reports a change of that property, through whichever
// handle of the node it was made. Message thread only, like the tree.
template <typename T>
class ValueTreeProperty : private juce::ValueTree::Listener
{
public:
    ValueTreeProperty(juce::ValueTree tree, juce::Identifier property)
        : node(std::move(tree))
        , property(std::move(property))
    {
        node.addListener(this);
    }

    ~ValueTreeProperty() override { node.removeListener(this); }

    ValueTreeProperty(const ValueTreeProperty&) = delete;
    ValueTreeProperty& operator=(const ValueTreeProperty&) = delete;

    // Writes the value without undo.
    void set(const T& value) { node.setProperty(property, juce::VariantConverter<T>::toVar(value), nullptr); }

    std::function<void()> onChange;

private:
    void valueTreePropertyChanged(juce::ValueTree& changedTree, const juce::Identifier& changedProperty) override
    {
        // Changes of the node's descendants are reported here too; only the node itself counts.
        if (changedTree != node || changedProperty != property || ! onChange)
            return;
        // A copy, since the function may replace itself or destroy this binding.
        const auto function = onChange;
        function();
    }

    juce::ValueTree node;
    juce::Identifier property;
};

} // namespace korvalund
