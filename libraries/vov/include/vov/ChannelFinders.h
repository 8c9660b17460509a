#pragma once

// Channels looked up by name. Names compare exactly: same bytes, case-sensitive, no trimming.

#include "vov/Channel.h"

#include "kdp/metadata/MetadataRecords.h"
#include "utils/Optional.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vov
{

namespace detail
{

template <typename Id>
std::string_view channelName(const Channel<Id>& channel) noexcept
{
    return channel.getName();
}

inline std::string_view channelName(const ::kdp::metadata::Channel& channel) noexcept
{
    return channel.name;
}

} // namespace detail

inline auto getChannelsMatchingName(std::string_view name)
{
    return [name](const auto& channel) { return detail::channelName(channel) == name; };
}

// Copies of the channels for which the predicate holds, in list order.
template <typename ChannelType, typename Predicate>
std::vector<ChannelType> filterChannels(const std::vector<ChannelType>& channels, Predicate&& predicate)
{
    std::vector<ChannelType> matching;
    std::copy_if(channels.begin(), channels.end(), std::back_inserter(matching), std::forward<Predicate>(predicate));
    return matching;
}

// The first channel of that name.
template <typename ChannelType>
std::optional<ChannelType> findChannelByName(const std::vector<ChannelType>& channels, std::string_view name)
{
    const auto found = std::find_if(channels.begin(), channels.end(), getChannelsMatchingName(name));
    if (found == channels.end())
        return std::nullopt;
    return *found;
}

// The first channel of each name, in the names' order; a name not found adds nothing.
template <typename ChannelType>
std::vector<ChannelType> findChannelsByNameAsVector(
    const std::vector<ChannelType>& channels, std::string_view first, std::string_view second)
{
    std::vector<ChannelType> found;
    for (const auto name : { first, second })
        if (auto channel = findChannelByName(channels, name))
            found.push_back(std::move(*channel));
    return found;
}

// The first channel of each name; none unless both are there.
template <typename ChannelType>
std::optional<std::pair<ChannelType, ChannelType>> findChannelsByName(
    const std::vector<ChannelType>& channels, const std::string& first, const std::string& second)
{
    return utils::optional::zip(findChannelByName(channels, first), findChannelByName(channels, second));
}

// The type of the first channel with that identifier (set with the same number, or both unset).
template <typename Channel, typename Id>
std::optional<ChannelType> findChannelTypeById(const std::vector<Channel>& channels, const Id& id)
{
    const auto found
        = std::find_if(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
    if (found == channels.end())
        return std::nullopt;
    return found->getType();
}

// The channels of that type, in list order.
template <typename Channel>
std::vector<Channel> getChannelsMatchingType(const std::vector<Channel>& channels, ChannelType type)
{
    return filterChannels(channels, [type](const auto& channel) { return channel.getType() == type; });
}

// The name of the first channel with that identifier (set with the same number, or both unset).
template <typename Channel, typename Id>
std::optional<std::string> findNameByChannelId(const std::vector<Channel>& channels, const Id& id)
{
    const auto found
        = std::find_if(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
    if (found == channels.end())
        return std::nullopt;
    return found->getName();
}

// The first link with the channel on either side.
template <typename Link>
std::optional<Link> findChannelLink(const typename Link::Id& id, const std::vector<Link>& links)
{
    const auto found = std::find_if(links.begin(), links.end(),
        [&](const Link& link) { return link.getMainId() == id || link.getLinkedId() == id; });
    if (found == links.end())
        return std::nullopt;
    return *found;
}

// For each type in the order given, the channels of that type in list order.
template <typename Channel>
std::vector<Channel> filterChannelsByTypes(
    const std::vector<Channel>& channels, ChannelType first, ChannelType second, ChannelType third)
{
    std::vector<Channel> matching;
    for (const auto type : { first, second, third })
        std::copy_if(channels.begin(), channels.end(), std::back_inserter(matching),
            [type](const auto& channel) { return channel.getType() == type; });
    return matching;
}

// The outputs that stay in use in ADAT expansion mode: of the headphone type, or named with
// "Headphone" (case-sensitive).
inline bool isHeadphoneOutput(const Channel<DestinationId>& destination)
{
    return destination.getType() == ChannelType::headphones
        || destination.getName().find("Headphone") != std::string_view::npos;
}

inline std::vector<Channel<DestinationId>> getHeadphoneDestinations(
    const std::vector<Channel<DestinationId>>& destinations)
{
    return filterChannels(destinations, [](const auto& destination) { return isHeadphoneOutput(destination); });
}

inline std::vector<Channel<DestinationId>> withoutHeadphoneDestinations(
    const std::vector<Channel<DestinationId>>& destinations)
{
    return filterChannels(destinations, [](const auto& destination) { return ! isHeadphoneOutput(destination); });
}

} // namespace vov
