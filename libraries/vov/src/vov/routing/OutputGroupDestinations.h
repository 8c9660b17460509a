#pragma once

// The outputs of a monitor group as the device stores them: a 16-bit mask over a list of
// destinations, bit n for the destination at list position n. Destinations beyond the 16th
// cannot be represented; asking to set one, or listing the active ones of such a list, is an
// error. A plain value, owned by whoever builds it.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vov
{

class OutputGroupDestinations
{
public:
    static constexpr std::size_t positions = 16;

    using PositionedDestination = std::pair<std::size_t, DestinationId>;

    explicit OutputGroupDestinations(std::vector<Channel<DestinationId>> destinations);
    OutputGroupDestinations(std::uint16_t outputGroupMap, std::vector<Channel<DestinationId>> destinations);

    // The list position of the first destination with that identifier.
    std::optional<std::size_t> getDestinationIndex(DestinationId destination) const;
    Result<void> setDestinationId(DestinationId destination);
    // Stops at the first failure; the destinations set before it stay set.
    Result<void> setDestinationIds(const std::vector<DestinationId>& destinations);
    Result<DestinationId> getDestinationId(std::size_t position) const;

    // In position order.
    Result<std::vector<PositionedDestination>> getActiveDestinations() const;
    std::vector<PositionedDestination> getDestinations() const;
    std::uint16_t getOutputGroupMap() const noexcept;
    // A destination that is not in the list, or lies beyond the mask, is not active.
    bool isDestinationActive(DestinationId destination) const;

private:
    std::bitset<positions> active;
    std::vector<Channel<DestinationId>> destinations;
};

} // namespace vov
