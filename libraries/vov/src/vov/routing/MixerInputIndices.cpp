/*
 * Relates sources to mixer inputs through the routings that reach the mixer. build takes the first
 * mixer destination as input 0 and stores, for each source routed there, the distance of its
 * destination from that one. The lookups read only this stored table, so changed routings need a
 * new build. getNumberOfChannelsInMix stands apart and reads its answer from the app space.
 */
#include "vov/routing/MixerInputIndices.h"

#include "vov/description/AppSpaceMembers.h"

#include "kdp/AppSpace.h"

#include <algorithm>

namespace vov
{

std::vector<Channel<DestinationId>> getMixerDestinations(const std::vector<Channel<DestinationId>>& destinations)
{
    std::vector<Channel<DestinationId>> mixerDestinations;
    std::copy_if(destinations.begin(), destinations.end(), std::back_inserter(mixerDestinations),
        [](const auto& destination) { return destination.getType() == ChannelType::mixer; });
    return mixerDestinations;
}

bool isRoutedToMixer(const Routing& routing, const std::vector<Channel<DestinationId>>& mixerDestinations)
{
    return std::any_of(mixerDestinations.begin(), mixerDestinations.end(),
        [&](const auto& destination) { return destination.getId() == DestinationId(routing.destination); });
}

std::vector<Routing> getRoutingsToMixer(
    const std::vector<Routing>& routings, const std::vector<Channel<DestinationId>>& destinations)
{
    const auto mixerDestinations = getMixerDestinations(destinations);
    std::vector<Routing> toMixer;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(toMixer),
        [&](const Routing& routing) { return isRoutedToMixer(routing, mixerDestinations); });
    return toMixer;
}

std::optional<std::int32_t> getMixerIndexOffset(const std::vector<Channel<DestinationId>>& mixerDestinations)
{
    // The first channel in list order sets the offset, not the one with the lowest identifier, so
    // the order of the destinations must be kept when filtering.
    if (mixerDestinations.empty() || ! mixerDestinations.front().getId().isValid())
        return std::nullopt;
    return mixerDestinations.front().getId().value();
}

MixerInputIndices MixerInputIndices::build(
    const std::vector<Channel<DestinationId>>& destinations, const std::vector<Routing>& routings)
{
    MixerInputIndices table;
    // Destinations from a description always have identifiers; without one there is no input 0.
    const auto offset = getMixerIndexOffset(getMixerDestinations(destinations));
    // Without mixer destinations the table stays empty, and lookups find nothing rather than fail.
    if (! offset)
        return table;
    // If the first mixer destination has identifier 20, a source routed to destination 23 gets
    // index 3.
    for (const auto& routing : getRoutingsToMixer(routings, destinations))
        table.indices[SourceId(routing.source)] = routing.destination.value() - *offset;
    return table;
}

std::optional<std::int32_t> MixerInputIndices::toIndex(SourceId source) const
{
    // An unset identifier cannot be hashed, and no routing names one.
    if (! source.isValid())
        return std::nullopt;
    const auto found = indices.find(source);
    if (found == indices.end())
        return std::nullopt;
    return found->second;
}

std::optional<SourceId> MixerInputIndices::fromIndex(std::int32_t index) const
{
    // The map is keyed by source, so the reverse lookup scans its entries.
    const auto found
        = std::find_if(indices.begin(), indices.end(), [index](const auto& entry) { return entry.second == index; });
    if (found == indices.end())
        return std::nullopt;
    return found->first;
}

std::vector<std::int32_t> MixerInputIndices::findIndicesForInput(
    SourceId source, const std::vector<SourceLink>& links) const
{
    std::vector<std::int32_t> found;
    const auto addIndexOf = [&](SourceId member)
    {
        if (const auto index = toIndex(member))
            found.push_back(*index);
    };
    // The result holds at most two indices. For a linked pair with only the main channel routed,
    // say to input 4, it is just 4; if neither is routed it is empty. Two linked sources on the
    // same input list it twice.
    if (const auto link = findChannelLink(source, links))
    {
        addIndexOf(link->getMainId());
        addIndexOf(link->getLinkedId());
    }
    else
    {
        addIndexOf(source);
    }
    return found;
}

Result<std::int32_t> getNumberOfChannelsInMix(const ::kdp::AppSpace& appSpace)
{
    if (! appSpace.hasMember(appSpaceMember::mixerState))
        return result::error("No mixer state in App Space");
    const auto shape = appSpace.getMemberArrayShape(appSpaceMember::mixerState);
    // An unreadable shape and a wrong number of dimensions give the same error. The size check
    // must come before the access to element 1 below.
    if (! shape || shape->size() != 2)
        return result::error("Mixer state should be a 2D array");
    // A shape of 12 by 24 gives 24.
    return (*shape)[1];
}

} // namespace vov
