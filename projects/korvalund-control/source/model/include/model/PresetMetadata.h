#pragma once

// What the model knows of one stored preset: its "Preset" node under "Presets".

#include "utils/Error.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tamberly
{

struct PresetMetadata
{
    // The times as ISO 8601 text in the basic form, without separators.
    static juce::ValueTree toValueTree(const PresetMetadata& metadata);
    // A missing name reads as empty, a missing version as 0, a missing or unreadable time as 0. A
    // version that is there but no whole number an int holds is an error: narrowed or read as 0, a
    // file of a far later format would pass for the current one.
    static utils::Result<PresetMetadata> fromValueTree(const juce::ValueTree& node);

    // Orders "Preset" nodes by creation time, oldest first; a missing time counts as the earliest.
    struct Comparator
    {
        int compareElements(const juce::ValueTree& first, const juce::ValueTree& second) const;
    };

    friend bool operator==(const PresetMetadata&, const PresetMetadata&) = default;

    juce::String name;
    int version = 0;
    juce::Time dateCreated;
    juce::Time dateModified;
};

} // namespace tamberly
