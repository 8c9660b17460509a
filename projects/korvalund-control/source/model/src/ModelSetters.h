#pragma once

// What the model's sections share when they locate a node and decide whether a setter writes.
// Message thread only, like the model.

#include "model/Model.h"
#include "model/TreeSchema.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamberly::modelSetters
{

// When a setter writes and reports, given the value its getter reads now.
enum class Kind
{
    // Unless the value is there and equal: a control the device lacks is still reported.
    changedOnly,
    // Only when the value is there and differs: a control the device lacks stays silent.
    presentAndChanged,
    // On every call that finds the node.
    nodeAlways,
};

template <typename Value>
bool shouldWrite(Kind kind, const std::optional<Value>& current, const Value& value)
{
    switch (kind)
    {
        case Kind::changedOnly:
            return ! (current && *current == value);
        case Kind::presentAndChanged:
            return current && ! (*current == value);
        case Kind::nodeAlways:
            return true;
    }
    return false;
}

inline juce::ValueTree deviceChild(const Model& model, const juce::Identifier& type)
{
    return model.getDeviceSubtree().getChildWithName(type);
}

// A write to a node that is not there (no device shown) is lost, as the setter kinds expect.
inline void setOnNode(juce::ValueTree node, const juce::Identifier& property, const juce::var& value)
{
    if (node.isValid())
        node.setProperty(property, value, nullptr);
}

// Writes only where the node already has the property.
inline void setIfPresent(juce::ValueTree node, const juce::Identifier& property, const juce::var& value)
{
    if (node.hasProperty(property))
        node.setProperty(property, value, nullptr);
}

inline juce::ValueTree getOrCreateChild(juce::ValueTree parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName(type);
    if (! child.isValid())
    {
        child = juce::ValueTree(type);
        parent.appendChild(child, nullptr);
    }
    return child;
}

inline juce::ValueTree controlsOf(const juce::ValueTree& node)
{
    return node.getChildWithName(commonTreeConstants::controlsSubTreeType);
}

} // namespace tamberly::modelSetters
