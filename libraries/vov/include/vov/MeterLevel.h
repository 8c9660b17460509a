#pragma once

// One meter reading. Readings are rebuilt up to 30 times a second per device, so the type
// stays small and holds nothing on the heap.

#include "vov/Identifiers.h"

#include "utils/Level.h"

namespace vov
{

struct MeterLevel
{
    // Alternative 0 meters a source, alternative 1 a destination.
    SourceOrDestinationId channel;
    utils::Level level;

    friend bool operator==(const MeterLevel&, const MeterLevel&) = default;
};

} // namespace vov
