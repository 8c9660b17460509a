/*
 * Holds the routing value types and the queries on them. Routings and sources convert to and from
 * state tree nodes, and routings also to and from the vov types, where identifiers must be set. A
 * source is either mono or a stereo pair, and the free functions hide that difference from callers
 * by treating the left channel as the pair's main one. The last function picks the routings a user
 * may change.
 */
#include "model/Routing.h"

#include "model/TreeSchema.h"

#include "TreeValues.h"
#include "vov/StoredNumber.h"

#include <algorithm>
#include <tuple>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace sources = routingSourcesTreeConstants;

// The reference points into the given source, so it must not outlive it. std::get throws if the
// variant holds anything but mono at that point.
const MonoRoutingSource& mainSource(const RoutingSource& source)
{
    if (const auto* stereo = std::get_if<StereoRoutingSource>(&source))
        return stereo->left;
    return std::get<MonoRoutingSource>(source);
}

bool isOfChannelType(
    const std::vector<vov::Channel<vov::SourceId>>& channels, const vov::SourceId& id, vov::ChannelType type)
{
    return std::any_of(channels.begin(), channels.end(),
        [&](const auto& channel) { return channel.getId() == id && channel.getType() == type; });
}

} // namespace

// An unset identifier is logged and its property left out, so the node is still returned. Reading
// such a node back yields an identifier made from 0, not an unset one.
juce::ValueTree Routing::toValueTree(const Routing& routing)
{
    juce::ValueTree node(routingNodeConstants::routingNodeType);
    treeValues::writeId(node, common::inputId, routing.inputId, "Routing");
    treeValues::writeId(node, common::outputId, routing.outputId, "Routing");
    return node;
}

Routing Routing::fromValueTree(juce::ValueTree node)
{
    return { treeValues::readSourceId(node, common::inputId),
        vov::DestinationId { treeValues::readIntOrZero(node, common::outputId) } };
}

// Both ends have to validate; a routing with only one of them set gives nothing.
std::optional<vov::Routing> Routing::toVovRouting(const Routing& routing)
{
    const auto source = routing.inputId.validate();
    const auto destination = routing.outputId.validate();
    if (! source || ! destination)
        return std::nullopt;
    return vov::Routing { *source, *destination };
}

Routing Routing::fromVovRouting(const vov::Routing& routing)
{
    return { routing.source, routing.destination };
}

// Routings that do not convert are dropped without notice, so the result may be shorter than the
// input and its indexes need not match.
std::vector<vov::Routing> Routing::toVovRoutings(const juce::Array<Routing>& routings)
{
    std::vector<vov::Routing> result;
    for (const auto& routing : routings)
        if (auto vovRouting = toVovRouting(routing))
            result.push_back(*vovRouting);
    return result;
}

juce::Array<Routing> Routing::fromVovRoutings(const std::vector<vov::Routing>& routings)
{
    juce::Array<Routing> result;
    for (const auto& routing : routings)
        result.add(fromVovRouting(routing));
    return result;
}

juce::ValueTree MonoRoutingSource::toValueTree() const
{
    juce::ValueTree node(sources::monoRoutingSourceTreeType);
    node.setProperty(common::channelName, name, nullptr);
    treeValues::writeId(node, common::inputId, id, "Routing source \"" + name + "\"");
    return node;
}

MonoRoutingSource MonoRoutingSource::fromValueTree(const juce::ValueTree& node)
{
    return { treeValues::readSourceId(node, common::inputId), node[common::channelName].toString() };
}

juce::ValueTree StereoRoutingSource::toValueTree() const
{
    juce::ValueTree node(sources::stereoRoutingSourceTreeType);
    node.setProperty(common::isAvailable, isAvailable, nullptr);
    node.setProperty(common::channelName, name, nullptr);
    // The sides carry no label of their own in the tree. Their order is the only record of which
    // is which: left first, right second, as fromValueTree expects.
    node.appendChild(left.toValueTree(), nullptr);
    node.appendChild(right.toValueTree(), nullptr);
    return node;
}

// A child that is missing comes back from JUCE as an invalid tree and reads as a source with
// identifier 0 and an empty name.
StereoRoutingSource StereoRoutingSource::fromValueTree(const juce::ValueTree& node)
{
    return { vov::storedNumber::toBoolOr(node.getProperty(common::isAvailable, false), false),
        node[common::channelName].toString(), MonoRoutingSource::fromValueTree(node.getChild(0)),
        MonoRoutingSource::fromValueTree(node.getChild(1)) };
}

juce::ValueTree RoutingSourceGroup::toValueTree() const
{
    juce::ValueTree node(sources::routingSourceGroupTreeType);
    node.setProperty(common::groupName, name, nullptr);
    // The visit calls the held type's own toValueTree, and that node's type later tells mono from
    // stereo when the group is read.
    for (const auto& source : sources)
        node.appendChild(std::visit([](const auto& held) { return held.toValueTree(); }, source), nullptr);
    return node;
}

RoutingSourceGroup RoutingSourceGroup::fromValueTree(juce::ValueTree node)
{
    RoutingSourceGroup group;
    for (const auto& child : node)
    {
        // Only the mono type is tested, so a child of any other type is read as stereo.
        if (child.hasType(sources::monoRoutingSourceTreeType))
            group.sources.add(MonoRoutingSource::fromValueTree(child));
        else
            group.sources.add(StereoRoutingSource::fromValueTree(child));
    }
    group.name = node[common::groupName].toString();
    return group;
}

juce::String getChannelName(const RoutingSource& source)
{
    return std::visit([](const auto& held) { return held.name; }, source);
}

// For a stereo pair this is the left channel's identifier; getLinkedId gives the right one.
vov::SourceId getChannelId(const RoutingSource& source)
{
    return mainSource(source).id;
}

std::optional<vov::SourceId> getLinkedId(const RoutingSource& source)
{
    if (const auto* stereo = std::get_if<StereoRoutingSource>(&source))
        return stereo->right.id;
    return std::nullopt;
}

bool isStereo(const RoutingSource& source)
{
    return std::holds_alternative<StereoRoutingSource>(source);
}

bool hasId(const RoutingSource& source, const vov::SourceId& id)
{
    // For a mono source the linked identifier is an empty optional, which never equals a set
    // value, so only the main one can match.
    return getChannelId(source) == id || getLinkedId(source) == id;
}

// Returns a copy of the first match. Either side of a stereo pair finds the whole pair.
std::optional<RoutingSource> findById(const juce::Array<RoutingSource>& sources, const vov::SourceId& id)
{
    for (const auto& source : sources)
        if (hasId(source, id))
            return source;
    return std::nullopt;
}

juce::Array<Routing> getSortedRoutings(const juce::Array<Routing>& routings)
{
    // Works on a copy and orders by input first, then output: (2,1), (1,3), (1,2) becomes (1,2),
    // (1,3), (2,1). Lists with the same routings in a different order thus become comparable.
    auto sorted = routings;
    // Identifiers order an unset one before every set one, and set ones by their signed number.
    std::sort(sorted.begin(), sorted.end(),
        [](const Routing& a, const Routing& b)
        { return std::tie(a.inputId, a.outputId) < std::tie(b.inputId, b.outputId); });
    return sorted;
}

juce::Array<Routing> findUserConfigurableRoutings(const juce::Array<Routing>& routings,
    const std::vector<vov::Channel<vov::SourceId>>& sourceChannels,
    const std::vector<vov::Channel<vov::DestinationId>>& destinationChannels,
    const juce::Array<OutputGroup>& outputGroups, bool includeMixerInputs, LoopbackOutputs loopbacks)
{
    // Mixer inputs are added to the output groups' destinations only on request. Duplicates would
    // do no harm, as the list is used for lookup alone.
    auto candidates = getUserConfigurableDestinations(outputGroups, loopbacks);
    if (includeMixerInputs)
        for (const auto& channel : destinationChannels)
            if (channel.getType() == vov::ChannelType::mixer)
                candidates.add(channel.getId());

    juce::Array<Routing> result;
    // A routing stays if its output is a candidate and its source is not an internal analogue
    // channel. A source not found among the channels does not exclude it. The original order is
    // kept.
    for (const auto& routing : routings)
        if (candidates.contains(routing.outputId)
            && ! isOfChannelType(sourceChannels, routing.inputId, vov::ChannelType::analogueInternal))
            result.add(routing);
    return result;
}

} // namespace tamberly
