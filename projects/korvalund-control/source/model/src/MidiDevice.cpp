#include "model/MidiDevice.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

juce::ValueTree MidiDevice::toValueTree() const
{
    namespace midi = midiTreeConstants;
    juce::ValueTree node(midi::midiDeviceTreeType);
    node.setProperty(midi::identifier, identifier, nullptr);
    node.setProperty(midi::name, name, nullptr);
    node.setProperty(commonTreeConstants::isAvailable, isAvailable, nullptr);
    return node;
}

std::optional<MidiDevice> MidiDevice::fromValueTree(const juce::ValueTree& node)
{
    namespace midi = midiTreeConstants;
    if (! node.hasType(midi::midiDeviceTreeType) || ! node.hasProperty(midi::identifier)
        || ! node.hasProperty(midi::name))
        return std::nullopt;
    return MidiDevice { node[midi::identifier].toString(), node[midi::name].toString(),
        vov::storedNumber::toBoolOr(node.getProperty(commonTreeConstants::isAvailable, false), false) };
}

} // namespace tamberly
