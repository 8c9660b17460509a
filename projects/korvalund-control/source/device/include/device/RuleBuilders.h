#pragma once

// Builders that turn runs of numbered channels into model tables: channels with consecutive
// identifiers and numbered names ("Analogue 1", short name "1"), their stereo links ("Analogue
// 1 - 2", short name "1 - 2"), routings between two numbered runs, stereo mixes over "Mixer 1",
// "Mixer 2", ..., clocks and a mixer whose buses are fed by the same source groups. Every name
// is looked up exactly; a missing one throws std::bad_optional_access and returns nothing.

#include "device/VirtualMixer.h"

#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/Routing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tamberly
{

struct ClockDefinition
{
    std::string name;
    // 1 locked, 0 not locked.
    std::int32_t locked;
};

struct VirtualMixerSourceGroup
{
    vov::ChannelType type;
    // The most sources of the type that each bus takes.
    std::uint64_t count;
};

// `count` channels from `firstId` up, named `prefix` and the numbers from `firstNumber`; a
// negative count throws std::length_error.
template <typename Channel>
std::vector<Channel> generateChannels(
    vov::ChannelType type, int firstId, int count, const std::string& prefix, int firstNumber);

// Links `prefix n` with `prefix n+1` for n = firstNumber, firstNumber + 2, ... while the offset is
// below `count`; an odd count pairs the last channel with the one after the run. Nothing for a
// count of 0 or less.
template <typename Channel>
std::vector<vov::ChannelLink<Channel>> generateChannelLinks(
    const std::vector<Channel>& channels, const std::string& prefix, int count, int firstNumber);

// Routes `sourcePrefix (firstSourceNumber + k)` to `destinationPrefix (firstDestinationNumber + k)`
// for k below `count`; a negative count throws std::length_error.
vov::Routings generateRoutings(const std::vector<vov::Channel<vov::SourceId>>& sources,
    const std::vector<vov::Channel<vov::DestinationId>>& destinations, const std::string& sourcePrefix,
    const std::string& destinationPrefix, int count, int firstSourceNumber, int firstDestinationNumber);

// Mix i over "Mixer (2i + 1)" and "Mixer (2i + 2)", identified by its left output.
std::vector<vov::Mix> buildStereoMixes(
    const std::vector<vov::Channel<vov::SourceId>>& sources, const std::vector<std::string>& names);

vov::Clocks buildClocks(int firstId, const std::vector<ClockDefinition>& definitions);

// `mixCount` buses under the identifier of "Mixer 1" plus 2j, each at 0 dB and not muted, fed by
// the groups in order. "Mixer 1" must exist even when no bus is made.
VirtualMixer buildVirtualMixer(const std::vector<vov::Channel<vov::SourceId>>& sources, int mixCount,
    const std::vector<VirtualMixerSourceGroup>& groups);

} // namespace tamberly
