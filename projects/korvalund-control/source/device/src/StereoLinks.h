#pragma once

// The stereo link that holds a channel, for input and output links alike.

#include "vov/Channel.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tamberly
{

// The first link with the channel on either side (identifiers equal when both are unset).
template <typename LinkedChannel>
std::optional<vov::ChannelLink<LinkedChannel>> findStereoLink(
    const std::vector<vov::ChannelLink<LinkedChannel>>& links, const typename LinkedChannel::Id& id)
{
    const auto found = std::find_if(links.begin(), links.end(),
        [&](const auto& link) { return link.getMainId() == id || link.getLinkedId() == id; });
    if (found == links.end())
        return std::nullopt;
    return *found;
}

} // namespace tamberly
