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

} // namespace tamberly::test
