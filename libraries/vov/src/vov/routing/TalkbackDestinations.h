#pragma once

// Which mixes talkback is routed to, as the device keeps it: a 16-bit map with two bits per mix,
// the mix at position i of the device's mix list owning bits 2i and 2i+1. Both set routes
// talkback to the mix, both clear does not, and one of each is a map the device should never
// hold. A plain value, owned by whoever builds it.

#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"

#include <cstdint>
#include <vector>

namespace vov
{

class TalkbackDestinations
{
public:
    TalkbackDestinations(std::uint16_t map, std::vector<Mix> mixes);

    // Fails with "MixId for Talkback Destination not found" for a mix the device lacks and with
    // "Could not set MixId for Talkback Destination" for one beyond the map's eight pairs.
    Result<void> setMixId(MixId id);
    // In the order of the device's mix list. Mixes beyond the eighth have no bits and count as
    // not routed.
    Result<std::vector<MixId>> getMixIds() const;
    std::uint16_t getDestinationsMap() const noexcept { return map; }

private:
    std::uint16_t map;
    std::vector<Mix> mixes;
};

} // namespace vov
