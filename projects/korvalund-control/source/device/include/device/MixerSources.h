#pragma once

// Which sources a routable mixer holds and how they are added, removed and merged. Each mixer
// input is a destination of the device's router: a source is in the mixer while a routing feeds it
// to a mixer input. Message thread: the reads wait for the device's sequencer.

#include "model/MixerChannel.h"
#include "model/Model.h"

#include "vov/Device.h"

#include <vector>

namespace tamberly
{

// The routings to a mixer input among the destinations, in routing order.
std::vector<vov::Routing> getRoutingsToMixer(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Channel<vov::DestinationId>>& destinations);

// The mixer inputs, in the device's order, that no routing feeds; one without identifier counts
// as free.
std::vector<vov::Channel<vov::DestinationId>> getUnassignedMixerDestinations(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Channel<vov::DestinationId>>& destinations);

// Routes each source not yet in the mixer to the lowest free mixer input, in the order given;
// sources left over when the mixer is full stay out. Without the device's routings and outputs
// nothing is sent: not knowing the routings, every occupied input would look free.
void addSourcesToMixer(vov::Device& device, const std::vector<vov::SourceId>& sources);

// Clears the first mixer routing of each source.
void removeSourcesFromMixer(vov::Device& device, const std::vector<vov::SourceId>& sources);

// Joins a split stereo channel: the quieter level, a mute or solo that one half really had
// (mute winning over solo), sent for the left source; hidden only when both halves were; and
// both sources given a mixer input again when the channel shows.
void handleMixerChannelMerge(
    const vov::MixId& mix, const StereoMixerChannel& channel, vov::Device& device, Model& model);

} // namespace tamberly
