/*
 * Builds routing lists by pairing source and destination channels in list order.
 * makeSequentialRoutings does the pairing; the ADAT expansion and main interface functions choose
 * groups of channels by name or type, pair each group and join the results. getUserOutputRoutings
 * works on an existing list instead and keeps the routings whose destination counts as a user
 * output.
 */
#include "vov/InterfaceRoutings.h"

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <string_view>

namespace vov
{

namespace
{

// The name matters only for types outside the listed cases: a host destination called "Loopback 1"
// counts, one without that word does not. The match is case-sensitive.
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
            return destination.getName().find("Loopback") != std::string_view::npos;
    }
}

template <typename Channel>
std::vector<Channel> ofType(const std::vector<Channel>& channels, ChannelType type)
{
    return filterChannels(channels, [type](const auto& channel) { return channel.getType() == type; });
}

Routings concatenate(std::initializer_list<Routings> groups)
{
    // Keeps the order of the groups and removes no duplicates, so groups that share a destination
    // would each leave a routing for it.
    Routings all;
    for (const auto& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

} // namespace

Routings makeSequentialRoutings(const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations, SequentialRoutingWrap wrap)
{
    Routings routings;
    // Without this return the modulo below would divide by zero.
    if (sources.empty())
        return routings;
    // With sources A and B and five destinations, wrapping pairs them A, B, A, B, A; without
    // wrapping the loop stops after two pairs.
    for (std::size_t i = 0; i < destinations.size(); ++i)
    {
        if (wrap == SequentialRoutingWrap::noWrap && i >= sources.size())
            break;
        const auto sourceId = sources[i % sources.size()].getId().validate();
        const auto destinationId = destinations[i].getId().validate();
        // A pair with an unset identifier on either side is skipped. Later pairs keep their
        // partners, since pairing goes by position and not by the number of routings made.
        if (sourceId && destinationId)
            routings.push_back({ *sourceId, *destinationId });
    }
    return routings;
}

Routings getUserOutputRoutings(const Routings& routings, const std::vector<Channel<DestinationId>>& destinations)
{
    Routings user;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(user),
        [&](const Routing& routing)
        {
            const auto output = std::find_if(destinations.begin(), destinations.end(),
                [&](const auto& destination) { return destination.getId() == DestinationId(routing.destination); });
            // A routing whose destination is not in the given list is dropped.
            return output != destinations.end() && isUserOutput(*output);
        });
    return user;
}

Routings makeAdatExpansionRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    using enum SequentialRoutingWrap;
    // Headphone destinations are taken out of the analogue group because the first group already
    // feeds them. That first group wraps, so one pair of sources can serve several headphone
    // pairs.
    return concatenate({
        makeSequentialRoutings(
            findChannelsByNameAsVector(sources, "ADAT 1", "ADAT 2"), getHeadphoneDestinations(destinations), wrap),
        makeSequentialRoutings(ofType(sources, ChannelType::adat),
            ofType(withoutHeadphoneDestinations(destinations), ChannelType::analogue), noWrap),
        makeSequentialRoutings(ofType(sources, ChannelType::analogue), ofType(destinations, ChannelType::adat), noWrap),
    });
}

Routings makeMainInterfaceRoutings(
    const std::vector<Channel<SourceId>>& sources, const std::vector<Channel<DestinationId>>& destinations)
{
    using enum SequentialRoutingWrap;
    // Host sources wrap, so two of them would repeat over all the chosen outputs. The loopback
    // group does not wrap and yields at most one routing per source found.
    return concatenate({
        makeSequentialRoutings(
            findChannelsByNameAsVector(sources, "Mixer 1", "Mixer 2"), getHeadphoneDestinations(destinations), wrap),
        makeSequentialRoutings(ofType(sources, ChannelType::host),
            filterChannelsByTypes(withoutHeadphoneDestinations(destinations), ChannelType::analogue, ChannelType::spdif,
                ChannelType::adat),
            wrap),
        makeSequentialRoutings(findChannelsByNameAsVector(sources, "USB 1", "USB 2"),
            findChannelsByNameAsVector(destinations, "Loopback 1", "Loopback 2"), noWrap),
    });
}

} // namespace vov
