#pragma once

// The user's own names for the device's inputs: one entry per mono input or per stereo pair,
// a pair carrying a name of its own and one for each half.

#include "vov/Identifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <variant>

namespace tamberly::customChannelName
{

// A name counts as set when it is not empty; nothing is trimmed.
struct MonoEntry
{
    // A "MonoEntry" node. An entry without a valid source is written without "inputId" and
    // logged: writers must not throw on the message thread.
    static juce::ValueTree toValueTree(const MonoEntry& entry);
    // Nothing unless the node is a "MonoEntry"; a missing source reads as 0.
    static std::optional<MonoEntry> fromValueTree(juce::ValueTree node);

    friend bool operator==(const MonoEntry&, const MonoEntry&) = default;

    vov::SourceId id = vov::SourceId::invalid;
    juce::String customName;
};

struct StereoEntry
{
    static juce::ValueTree toValueTree(const StereoEntry& entry);
    // Nothing unless the node is a "StereoEntry" with exactly two children that both read as
    // mono entries.
    static std::optional<StereoEntry> fromValueTree(juce::ValueTree node);

    friend bool operator==(const StereoEntry&, const StereoEntry&) = default;

    juce::String customName;
    MonoEntry left;
    MonoEntry right;
};

using Entry = std::variant<MonoEntry, StereoEntry>;

juce::ValueTree toValueTree(const Entry& entry);
// A mono entry, a stereo entry, or nothing for any other node or a failed reading.
std::optional<Entry> fromValueTree(juce::ValueTree node);
// Whether the entry names the source: a pair names both its halves.
bool isEntryFor(const vov::SourceId& id, const Entry& entry);

// The name to show for one source: its own name, else a pair's name with the side ("Keys L").
std::optional<juce::String> buildMonoCustomName(const Entry& entry, const vov::SourceId& id);
// The name to show for a pair: the pair's own name, else the halves' names with the device's
// name standing in for a half without one ("Guitar / Analogue 2").
std::optional<juce::String> buildStereoCustomName(
    const Entry& entry, const juce::String& leftName, const juce::String& rightName);

} // namespace tamberly::customChannelName
