#pragma once

#include "utils/Level.h"

#include <cstdint>
#include <vector>

namespace vov::kdp
{

// The app-space record of one monitor group. Lists are indexed by output position, the
// position of an output among the device's analogue destinations.
struct OutputGroupEntry
{
    // Bit i set when the output at position i belongs to the group.
    std::uint16_t map = 0;
    // The monitor-group source index each output plays.
    std::vector<int> sources;
    std::vector<utils::Level> trims;

    friend bool operator==(const OutputGroupEntry&, const OutputGroupEntry&) = default;
};

} // namespace vov::kdp
