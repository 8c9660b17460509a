#pragma once

// A channel of either direction, as metering and channel-strip components handle it.

#include "model/InputChannel.h"
#include "model/OutputChannel.h"

#include <variant>

namespace tamberly
{

using GenericChannel = std::variant<InputChannel, OutputChannel>;

namespace genericChannel
{

// The input's source, or the output's main destination.
vov::SourceOrDestinationId getId(const GenericChannel& channel);
juce::String getShortName(const GenericChannel& channel);

} // namespace genericChannel

} // namespace tamberly
