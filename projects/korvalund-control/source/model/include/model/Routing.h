#pragma once

// The device's routes from sources to destinations, and the sources that the routing menus
// offer, mono or as linked pairs.

#include "model/OutputChannel.h"

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Routing.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <variant>
#include <vector>

namespace tamberly
{

struct Routing
{
    // A "Routing" node; an end that is not valid is logged and not written.
    static juce::ValueTree toValueTree(const Routing& routing);
    // Missing ends read as 0, so both ends are valid; the node's type is not checked.
    static Routing fromValueTree(juce::ValueTree node);
    // Nothing unless both ends are valid.
    static std::optional<vov::Routing> toVovRouting(const Routing& routing);
    static Routing fromVovRouting(const vov::Routing& routing);
    // Routings with an end that is not valid are skipped.
    static std::vector<vov::Routing> toVovRoutings(const juce::Array<Routing>& routings);
    static juce::Array<Routing> fromVovRoutings(const std::vector<vov::Routing>& routings);

    friend bool operator==(const Routing&, const Routing&) = default;

    vov::SourceId inputId = vov::SourceId::invalid;
    vov::DestinationId outputId = vov::DestinationId::invalid;
};

struct MonoRoutingSource
{
    // A source that is not valid is logged and not written.
    juce::ValueTree toValueTree() const;
    // A missing source reads as 0; the node's type is not checked.
    static MonoRoutingSource fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const MonoRoutingSource&, const MonoRoutingSource&) = default;

    vov::SourceId id = vov::SourceId::invalid;
    juce::String name;
};

// A mono source has no availability of its own; only a pair has one.
struct StereoRoutingSource
{
    juce::ValueTree toValueTree() const;
    // The halves are the node's first and second children, by position.
    static StereoRoutingSource fromValueTree(const juce::ValueTree& node);

    // Availability changes with the device's settings and does not make another source.
    bool operator==(const StereoRoutingSource& other) const
    {
        return name == other.name && left == other.left && right == other.right;
    }

    bool isAvailable = false;
    juce::String name;
    MonoRoutingSource left;
    MonoRoutingSource right;
};

using RoutingSource = std::variant<MonoRoutingSource, StereoRoutingSource>;

// The sources of one section of a source menu.
struct RoutingSourceGroup
{
    juce::ValueTree toValueTree() const;
    // A "MonoRoutingSource" child is a mono source; any other child is read as a pair.
    static RoutingSourceGroup fromValueTree(juce::ValueTree node);

    friend bool operator==(const RoutingSourceGroup&, const RoutingSourceGroup&) = default;

    juce::String name;
    juce::Array<RoutingSource> sources;
};

juce::String getChannelName(const RoutingSource& source);
// A pair's left source.
vov::SourceId getChannelId(const RoutingSource& source);
// A pair's right source.
std::optional<vov::SourceId> getLinkedId(const RoutingSource& source);
bool isStereo(const RoutingSource& source);
bool hasId(const RoutingSource& source, const vov::SourceId& id);
std::optional<RoutingSource> findById(const juce::Array<RoutingSource>& sources, const vov::SourceId& id);

// Ascending by source, then destination; an unset identifier first, set ones as signed numbers.
// This is the order in which the tree stores routings.
juce::Array<Routing> getSortedRoutings(const juce::Array<Routing>& routings);

// The routings the user may change: those to a user-configurable output (and, when
// `includeMixerInputs`, to a mixer input), except those from an internal analogue source.
juce::Array<Routing> findUserConfigurableRoutings(const juce::Array<Routing>& routings,
    const std::vector<vov::Channel<vov::SourceId>>& sourceChannels,
    const std::vector<vov::Channel<vov::DestinationId>>& destinationChannels,
    const juce::Array<OutputGroup>& outputGroups, bool includeMixerInputs,
    LoopbackOutputs loopbacks = LoopbackOutputs::included);

} // namespace tamberly
