#pragma once

// The channels of named groups as one list: group after group, each in its own order.

#include "model/InputChannel.h"
#include "model/OutputChannel.h"

namespace tamberly
{

juce::Array<InputChannel> flattenInputGroups(const juce::Array<InputGroup>& groups);
// Stereo outputs stay stereo.
juce::Array<OutputChannel> flattenOutputGroups(const juce::Array<OutputGroup>& groups);

} // namespace tamberly
