#pragma once

// The output groups that alternate monitor switching selects between.

#include "vov/Identifiers.h"

#include "utils/Level.h"

#include <cstdint>

namespace vov
{

enum class MonitorGroup : std::int32_t
{
    main = 0,
    alternate = 1,
    alternate2 = 2,
};

// One output of a group and what it plays while the group is active.
struct MonitorGroupEntry
{
    DestinationId destinationId;
    // Unset means the output is silent in this group.
    SourceId sourceId;
    utils::Level trim;

    friend bool operator==(const MonitorGroupEntry&, const MonitorGroupEntry&) = default;
};

} // namespace vov
