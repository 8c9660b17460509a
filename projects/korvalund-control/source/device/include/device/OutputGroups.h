#pragma once

// The device's outputs as the interface groups them: the analogue outputs, then the digital
// ones, a stereo-linked pair standing as one output where its left half stands, each with the
// levels and switches the device reports. Waits for the device: never on its own sequencer.

#include "model/OutputChannel.h"

#include "vov/Device.h"

#include <vector>

namespace tamberly
{

using DestinationChannels = std::vector<vov::Channel<vov::DestinationId>>;
using DestinationLinks = std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>>;

// Never fails: an unreadable product counts as 0, unreadable outputs or links as none, and a
// control that cannot be read stays empty.
juce::Array<OutputGroup> buildOutputGroups(const vov::Device& device);

// The grouping and pairing alone. Analogue and headphone outputs form "Analogue outputs"
// (type 0); ADAT, S/PDIF and the computer outputs whose name contains "Loopback" form
// "Digital outputs" (type 1); every other output is in no group.
juce::Array<OutputGroup> destinationsToOutputGroups(
    const DestinationChannels& destinations, const DestinationLinks& links);

// One group's outputs paired: a link's right half never stands alone, and a link whose right
// half is in another group leaves its left half mono.
juce::Array<OutputChannel> buildOutputChannels(const DestinationChannels& destinations, const DestinationLinks& links);

} // namespace tamberly
