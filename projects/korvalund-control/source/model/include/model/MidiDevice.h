#pragma once

// A MIDI input device as the model lists it.

#include "model/TreeSchema.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamberly
{

struct MidiDevice
{
    // The names of the type's node, the same strings the tree schema gives under its areas.
    static constexpr auto treeType = midiTreeConstants::midiDeviceTreeType;
    // Also properties of "SelectedMidiDevice".
    static constexpr auto identifierProperty = midiTreeConstants::identifier;
    static constexpr auto nameProperty = midiTreeConstants::name;
    static constexpr auto isAvailableProperty = commonTreeConstants::isAvailable;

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
