/*
 * Builds the routing lists for the two interface modes and picks out the user's output routings
 * from an existing list. Channels are first narrowed by type or name, then paired either by
 * position or by alternating a named left and right source. The builders only append to a new list
 * and return it. A channel that is missing or has no valid identifier costs its own routings, and
 * the rest are still made.
 */
#include "vov/InterfaceRoutings.h"

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <string_view>

namespace vov
{

namespace
{

bool isLoopback(const Channel<DestinationId>& destination)
{
    return destination.getName().find("Loopback") != std::string_view::npos;
}

// Loopbacks are recognised by name because their type is not among those listed.
bool isUserOutput(const Channel<DestinationId>& destination)
{
    switch (destination.getType())
    {
        case ChannelType::analogue:
        case ChannelType::headphones:
        case ChannelType::spdif:
        case ChannelType::adat:
            return true;
        default:
            return isLoopback(destination);
    }
}

// The template parameter hides vov::Channel here, so one helper serves sources and destinations.
template <typename Channel>
std::vector<Channel> ofType(const std::vector<Channel>& channels, ChannelType type)
{
    return filterChannels(channels, [type](const auto& channel) { return channel.getType() == type; });
}

// Channels without an identifier cannot be routed and are passed over.
template <typename Source, typename Destination>
void addRouting(Routings& routings, const Source& source, const Destination& destination)
{
    const auto sourceId = source.getId().validate();
    const auto destinationId = destination.getId().validate();
    if (sourceId && destinationId)
        routings.push_back({ *sourceId, *destinationId });
}

// The n-th source to the n-th destination, as far as both lists go.
void addOneByOne(Routings& routings, const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations)
{
    for (std::size_t n = 0; n < std::min(sources.size(), destinations.size()); ++n)
        addRouting(routings, sources[n], destinations[n]);
}

// The pair's first and second source to the destinations in turn.
void addPairInTurn(Routings& routings, const std::vector<Channel<SourceId>>& sources, const char* first,
    const char* second, const std::vector<Channel<DestinationId>>& destinations)
{
    // Both channels of the pair must exist; with only one of them no destination is routed at all.
    const auto pair = findChannelsByName(sources, first, second);
    if (! pair)
        return;
    // Three destinations get first, second, first.
    for (std::size_t n = 0; n < destinations.size(); ++n)
        addRouting(routings, n % 2 == 0 ? pair->first : pair->second, destinations[n]);
}

std::vector<Channel<DestinationId>> headphoneOutputs(const std::vector<Channel<DestinationId>>& destinations)
{
    return filterChannels(destinations, [](const auto& destination) { return isHeadphoneOutput(destination); });
}

} // namespace

// Keeps the order of the input. A routing whose destination is not in the given list is dropped,
// as its type and name cannot be looked up.
Routings getUserOutputRoutings(const Routings& routings, const std::vector<Channel<DestinationId>>& destinations)
{
    Routings user;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(user),
        [&](const Routing& routing)
        {
            return std::any_of(destinations.begin(), destinations.end(),
                [&](const auto& destination)
                { return destination.getId() == DestinationId(routing.destination) && isUserOutput(destination); });
        });
    return user;
}

Routings makeAdatExpansionRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    Routings routings;
    addPairInTurn(routings, sources, "ADAT 1", "ADAT 2", headphoneOutputs(destinations));
    // Headphone outputs already have their source from the step above and are left out, so that no
    // destination is routed twice. Pairing goes by position after filtering: with eight ADAT
    // sources and four such outputs, the first four sources are used.
    addOneByOne(routings, ofType(sources, ChannelType::adat),
        filterChannels(destinations,
            [](const auto& d) { return d.getType() == ChannelType::analogue && ! isHeadphoneOutput(d); }));
    addOneByOne(routings, ofType(sources, ChannelType::analogue), ofType(destinations, ChannelType::adat));
    return routings;
}

Routings makeMainInterfaceRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    Routings routings;
    addPairInTurn(routings, sources, "Mixer 1", "Mixer 2", headphoneOutputs(destinations));
    // Headphones are fed above and loopbacks by name below, so both are taken out before pairing;
    // left in, they would also shift the outputs after them to later sources.
    addOneByOne(routings, ofType(sources, ChannelType::host),
        filterChannels(destinations,
            [](const auto& d) { return isUserOutput(d) && ! isHeadphoneOutput(d) && ! isLoopback(d); }));
    // Each loopback stands alone: if one of its two channels is missing, the other loopback is
    // still routed. A source may appear here and in the pairing above, since one source can feed
    // several destinations.
    for (const auto& [source, loopback] : { std::pair { "USB 1", "Loopback 1" }, std::pair { "USB 2", "Loopback 2" } })
    {
        const auto s = findChannelByName(sources, source);
        const auto d = findChannelByName(destinations, loopback);
        if (s && d)
            addRouting(routings, *s, *d);
    }
    return routings;
}

} // namespace vov
