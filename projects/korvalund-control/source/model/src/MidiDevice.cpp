#include "model/MidiDevice.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

juce::ValueTree MidiDevice::toValueTree() const
{
    juce::ValueTree node(treeType);
    node.setProperty(identifierProperty, identifier, nullptr);
    node.setProperty(nameProperty, name, nullptr);
    node.setProperty(isAvailableProperty, isAvailable, nullptr);
    return node;
}

std::optional<MidiDevice> MidiDevice::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(treeType) || ! node.hasProperty(identifierProperty) || ! node.hasProperty(nameProperty))
        return std::nullopt;
    return MidiDevice { node[identifierProperty].toString(), node[nameProperty].toString(),
        vov::storedNumber::toBoolOr(node.getProperty(isAvailableProperty, false), false) };
}

} // namespace tamberly
