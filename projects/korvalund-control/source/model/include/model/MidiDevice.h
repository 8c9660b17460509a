#pragma once

// A MIDI input device as the model lists it.

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamberly
{

struct MidiDevice
{
    juce::ValueTree toValueTree() const;
    // Empty unless the node is a "MidiDevice" with an identifier and a name; a missing
    // availability reads as absent.
    static std::optional<MidiDevice> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const MidiDevice&, const MidiDevice&) = default;

    // The system's identifier of the input.
    juce::String identifier;
    juce::String name;
    // The input is present now.
    bool isAvailable = false;
};

} // namespace tamberly
