#pragma once

// The controls of every channel of one side of a device, keyed by the channel's identifier. The
// identifier type is a template parameter so that this layer need not know the device layer's
// source and destination identifiers.

#include "kdp/metadata/MetadataRecords.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kdp::metadata
{

template <typename ChannelId>
using ChannelControlMap = std::map<ChannelId, ControlMap>;

// A channel already in the map only gains the control names it lacks: maps are built from the
// channels' own controls first and their stereo pairs' after, and a channel's own field must win.
template <typename ChannelId>
void addControlMapEntry(ChannelControlMap<ChannelId>& map, const std::pair<ChannelId, ControlMap>& entry)
{
    const auto [existing, inserted] = map.try_emplace(entry.first, entry.second);
    if (inserted)
        return;
    for (const auto& control : entry.second)
        existing->second.insert(control);
}

// The channels that a change of the field concerns, in ascending identifier order; a channel
// with several controls on the field is listed once.
template <typename ChannelId>
std::vector<ChannelId> findChannelsWhichUseAppSpaceField(
    const AppSpaceField& field, const ChannelControlMap<ChannelId>& map)
{
    std::vector<ChannelId> channels;
    for (const auto& [channel, controls] : map)
        if (std::any_of(controls.begin(), controls.end(), [&](const auto& control) { return control.second == field; }))
            channels.push_back(channel);
    return channels;
}

} // namespace kdp::metadata
