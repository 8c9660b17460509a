#pragma once

// The device's mixer as model values: one mix per mix bus with its level, mute, fixed route
// and channels in the groups "Analogue", "Playback" and "Digital", and the mix shown first.
// Pure builders that wait for every read: never on the device's own sequencer.

#include "device/RoutingSources.h"

#include "model/Mix.h"

#include "vov/Device.h"

#include <optional>
#include <vector>

namespace tamberly
{

juce::Array<Mix> buildMixer(const vov::Device& device, const std::optional<vov::StreamingMode>& streamingMode);
Mix buildMix(const vov::Mix& mix, const vov::Device& device, const std::optional<vov::StreamingMode>& streamingMode);
// "Mix A" by its device name, else the first mix; nothing without mixes.
std::optional<vov::MixId> buildActiveMix(const vov::Device& device);
std::vector<MixerChannelGroup> buildMixerChannelGroups(vov::MixId mix, const vov::Device& device);
std::vector<MixerChannelGroup> removeEmptyMixerChannelGroups(std::vector<MixerChannelGroup> groups);
SourceLinks withUserFacingNames(const SourceLinks& links);

// Whether a product's mixer shows only what the router feeds into it.
bool mixerVisibilityFollowsRouting(std::uint32_t productId);

// The channels of one group: processing channels first, each part by source; a link's right
// half only inside its pair.
juce::Array<MixerChannel> buildGroupChannels(SourceChannels groupChannels, vov::MixId mix,
    const SourceChannels& channels, const SourceLinks& links,
    const std::vector<vov::Channel<vov::DestinationId>>& destinations, const std::vector<vov::Routing>& routings,
    const vov::Device& device);

// A pair for a link's left source (none unless both halves build), else a mono channel.
std::optional<MixerChannel> buildMixerChannel(vov::MixId mix, vov::SourceId source, const SourceChannels& channels,
    const SourceLinks& links, const std::vector<vov::Channel<vov::DestinationId>>& destinations,
    const std::vector<vov::Routing>& routings, const vov::Device& device);

std::optional<MonoMixerChannel> buildMonoMixerChannel(vov::MixId mix, const vov::Channel<vov::SourceId>& channel,
    const vov::Device& device, const SourceChannels& channels,
    const std::vector<vov::Channel<vov::DestinationId>>& destinations, const std::vector<vov::Routing>& routings,
    bool visibilityFollowsRouting);

} // namespace tamberly
