#pragma once

// The factory routing that first-time set-up gives a third-generation, large second-generation or
// Vorsten device: the inputs the mixer should hear onto its own mixer inputs, the first mix onto
// the monitors and headphones, and the first two playback channels back to the computer where
// the model has a loopback pair.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Routing.h"

#include <string_view>
#include <vector>

namespace vov
{

// The first channel with a set identifier and exactly that name; identifier 0 when none has it.
ValidSourceId getNamedChannel(const std::vector<Channel<SourceId>>& channels, std::string_view name);
ValidDestinationId getNamedChannel(const std::vector<Channel<DestinationId>>& channels, std::string_view name);

// Mixer feeds, then monitoring, then loopback; empty for a product without a factory routing.
Routings getDefaultRoutings(ProductId productId, const std::vector<Channel<SourceId>>& inputs,
    const std::vector<Channel<DestinationId>>& outputs);

} // namespace vov
