#pragma once

// A model's fixed facts about which channels it can carry at each sample-rate band, and which
// digital I/O modes it offers. Filled in by the family strategies; a missing table, or a table
// without an entry for a band, leaves every channel of that kind available in the band.

#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"

#include "utils/Hertz.h"

#include <map>
#include <optional>
#include <vector>

namespace vov
{

struct StaticChannelAvailabilitySpecs
{
    using ChannelCounts = std::map<utils::SampleRateBand, int>;

    // Host sources: the playback channels from the computer.
    std::optional<ChannelCounts> playbackChannels;
    // ADAT channels while the digital I/O mode is not dual ADAT.
    std::optional<ChannelCounts> adatChannels;
    std::optional<ChannelCounts> dualAdatChannels;
    bool mixerSourcesAvailableInHighBand = false;

    friend bool operator==(const StaticChannelAvailabilitySpecs&, const StaticChannelAvailabilitySpecs&) = default;
};

namespace staticChannelAvailability
{

// The specs of a fourth-generation model by its product ID; any other product gets specs that
// limit nothing.
StaticChannelAvailabilitySpecs make4thGenSpecs(ProductId productId);

// The specs of a third- or second-generation model (and the Vorsten models) by its product ID;
// any other product gets specs that limit nothing but the mixer's sources in the high band.
StaticChannelAvailabilitySpecs make3rdGenSpecs(ProductId productId);

// The Zeq Zenth's own specs: the fourth-generation Vesk's limits, kept apart from its product ID.
StaticChannelAvailabilitySpecs makeZeqZenthSpecs();

} // namespace staticChannelAvailability

struct StaticDigitalIoModeSpecs
{
    std::vector<DigitalIoMode> modes;
};

} // namespace vov
