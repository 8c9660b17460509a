#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tamberly::test
{

// The tree as a settings or preset file would give it back: written as XML and parsed again,
// so every property comes back as text.
inline juce::ValueTree throughXml(const juce::ValueTree& tree)
{
    return juce::ValueTree::fromXml(tree.toXmlString());
}

// The node with the children appended, for building fixtures in one expression.
inline juce::ValueTree withChildren(juce::ValueTree node, std::initializer_list<juce::ValueTree> children)
{
    for (const auto& child : children)
        node.appendChild(child, nullptr);
    return node;
}

} // namespace tamberly::test
