#include "vov/routing/OutputGroupDestinations.h"

#include <algorithm>
#include <stdexcept>

namespace vov
{

namespace
{

utils::unexpected<utils::Error> beyondMask(std::size_t position)
{
    return utils::unexpected(
        utils::error(std::out_of_range(fmt::format("output position {} is beyond the {} positions of an output group",
            position, OutputGroupDestinations::positions))));
}

} // namespace

OutputGroupDestinations::OutputGroupDestinations(std::vector<Channel<DestinationId>> destinations)
    : OutputGroupDestinations(0, std::move(destinations))
{
}

OutputGroupDestinations::OutputGroupDestinations(
    std::uint16_t outputGroupMap, std::vector<Channel<DestinationId>> destinations)
    : active(outputGroupMap)
    , destinations(std::move(destinations))
{
}

std::optional<std::size_t> OutputGroupDestinations::getDestinationIndex(DestinationId destination) const
{
    const auto found = std::find_if(
        destinations.begin(), destinations.end(), [&](const auto& channel) { return channel.getId() == destination; });
    if (found == destinations.end())
        return std::nullopt;
    return static_cast<std::size_t>(std::distance(destinations.begin(), found));
}

Result<void> OutputGroupDestinations::setDestinationId(DestinationId destination)
{
    const auto position = getDestinationIndex(destination);
    if (! position)
        return result::error("Destination not found with the given ID");
    if (*position >= positions)
        return beyondMask(*position);
    active.set(*position);
    return {};
}

Result<void> OutputGroupDestinations::setDestinationIds(const std::vector<DestinationId>& ids)
{
    for (const auto& id : ids)
        if (auto set = setDestinationId(id); ! set)
            return set;
    return {};
}

Result<DestinationId> OutputGroupDestinations::getDestinationId(std::size_t position) const
{
    if (position >= destinations.size())
        return result::error("Index out of range");
    return destinations[position].getId();
}

Result<std::vector<OutputGroupDestinations::PositionedDestination>>
OutputGroupDestinations::getActiveDestinations() const
{
    if (destinations.size() > positions)
        return beyondMask(destinations.size() - 1);
    std::vector<PositionedDestination> listed;
    for (std::size_t position = 0; position < destinations.size(); ++position)
        if (active.test(position))
            listed.emplace_back(position, destinations[position].getId());
    return listed;
}

std::vector<OutputGroupDestinations::PositionedDestination> OutputGroupDestinations::getDestinations() const
{
    std::vector<PositionedDestination> listed;
    for (std::size_t position = 0; position < destinations.size(); ++position)
        listed.emplace_back(position, destinations[position].getId());
    return listed;
}

std::uint16_t OutputGroupDestinations::getOutputGroupMap() const noexcept
{
    return static_cast<std::uint16_t>(active.to_ulong());
}

bool OutputGroupDestinations::isDestinationActive(DestinationId destination) const
{
    const auto position = getDestinationIndex(destination);
    return position && *position < positions && active.test(*position);
}

} // namespace vov
