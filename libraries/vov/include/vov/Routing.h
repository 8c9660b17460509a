#pragma once

// Routes of the device router and the device mixer's buses.

#include "vov/Identifiers.h"

#include <string>
#include <vector>

namespace vov
{

// Both ends are always set, so a routing never names an absent source.
struct Routing
{
    ValidSourceId source;
    ValidDestinationId destination;

    friend bool operator==(const Routing&, const Routing&) = default;
};

using Routings = std::vector<Routing>;

struct Mix
{
    const std::string& getName() const noexcept { return name; }
    const SourceId& getLeftMixerSource() const noexcept { return leftMixerSource; }
    const SourceId& getRightMixerSource() const noexcept { return rightMixerSource; }

    friend bool operator==(const Mix&, const Mix&) = default;

    MixId id;
    std::string name;
    // The mixer outputs that carry the mix; other routings use them as sources.
    SourceId leftMixerSource;
    SourceId rightMixerSource;
};

} // namespace vov
