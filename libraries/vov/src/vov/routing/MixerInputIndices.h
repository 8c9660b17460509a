#pragma once

// Which mixer input each source feeds. The router decides it, through routings to the mixer's
// destinations; mixer coefficients and the app-space mixer state are addressed by input index,
// the rest of the system by source.

#include "vov/Channel.h"
#include "vov/ChannelFinders.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace vov
{

using SourceLink = ChannelLink<Channel<SourceId>>;

std::vector<Channel<DestinationId>> getMixerDestinations(const std::vector<Channel<DestinationId>>& destinations);
// Whether the routing goes to one of the channels; callers pass the mixer destinations.
bool isRoutedToMixer(const Routing& routing, const std::vector<Channel<DestinationId>>& mixerDestinations);
std::vector<Routing> getRoutingsToMixer(
    const std::vector<Routing>& routings, const std::vector<Channel<DestinationId>>& destinations);
// The identifier of the first channel: mixer input 0.
std::optional<std::int32_t> getMixerIndexOffset(const std::vector<Channel<DestinationId>>& mixerDestinations);

// A plain value: built from the current routings, then only read.
class MixerInputIndices
{
public:
    // A mixer input's index is its destination identifier's distance from the first mixer
    // destination's. A source routed twice keeps the index of its later routing.
    static MixerInputIndices build(
        const std::vector<Channel<DestinationId>>& destinations, const std::vector<Routing>& routings);

    std::optional<std::int32_t> toIndex(SourceId source) const;
    // With several sources on one input, the first met in the map's own order.
    std::optional<SourceId> fromIndex(std::int32_t index) const;
    // Both inputs of the source's link (main first, whichever side the source is), or the
    // source's own; sources not routed to the mixer are left out.
    std::vector<std::int32_t> findIndicesForInput(SourceId source, const std::vector<SourceLink>& links) const;

private:
    std::unordered_map<SourceId, std::int32_t> indices;
};

// The second dimension of the two-dimensional "mixerState" member.
Result<std::int32_t> getNumberOfChannelsInMix(const ::kdp::AppSpace& appSpace);

} // namespace vov
