#pragma once

// The menu of sources that the routing page and the monitor-group editor offer, built from a
// device: its analogue inputs, the playback channels from the computer, its digital inputs and
// the mixes; with the helpers that the snapshot and the mixer builders use on input channels.
// The builders that read the device wait for its answers: never on the device's own sequencer.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/Routing.h"

#include "vov/Device.h"

#include <optional>
#include <string>
#include <vector>

namespace tamberly
{

using SourceChannels = std::vector<vov::Channel<vov::SourceId>>;
using SourceLinks = std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>;

// The whole menu: the input groups, then the mixes. Reads the inputs once; unreadable inputs
// leave only the mixes.
juce::Array<RoutingSourceGroup> buildRoutingSourceGroups(const vov::Device& device, const juce::Array<Mix>& mixes);

// A name in the user's terms: every "USB" reads "Playback", "DSP" "Analogue" and
// "Direct Monitor" "Direct" (case-sensitive, in that order).
std::string withUserFacingName(const std::string& name);
// The channels with their names made user-facing; everything else as it was.
SourceChannels withUserFacingNames(const SourceChannels& channels);

// Stereo pairs of consecutive channels of one kind (1 with 2, 3 with 4), kind by kind: S/PDIF,
// ADAT, playback, analogue. The device's own input links do not count here.
SourceLinks buildRoutingSourceLinks(const SourceChannels& channels);
// "Analogue 1 - 2"
std::string buildStereoPairName(
    const std::string& label, const vov::Channel<vov::SourceId>& left, const vov::Channel<vov::SourceId>& right);
// "1-2"
std::string buildStereoPairShortName(const vov::Channel<vov::SourceId>& left, const vov::Channel<vov::SourceId>& right);

// "Analogue inputs", "Playback (DAW)" and "Digital inputs", each only when it has sources.
juce::Array<RoutingSourceGroup> inputsToRoutingSources(const SourceChannels& channels, const SourceLinks& links);
// The links whose two channels are both among the channels.
SourceLinks getLinks(const SourceLinks& links, const SourceChannels& channels);
// The channels that no link names on either side.
SourceChannels getUnlinkedChannels(const SourceLinks& links, const SourceChannels& channels);

// An analogue input's post-processing tap: the first DSP channel with its short name.
std::optional<vov::SourceId> getPostDspId(const vov::SourceId& id, const SourceChannels& channels);
juce::Array<InputChannel> withPostDspMeteringIds(
    const juce::Array<InputChannel>& inputs, const SourceChannels& channels);

// One "Mixes" group of a stereo source per mix, or nothing without mixes.
juce::Array<RoutingSourceGroup> mixesToRoutingSources(const juce::Array<Mix>& mixes);

// The eleventh and every later playback channel start hidden in the mixer.
bool shouldBeHiddenByDefault(const vov::Channel<vov::SourceId>& channel, const SourceChannels& channels);

// Empty for no routings.
juce::Array<Routing> buildRoutings(const std::optional<std::vector<vov::Routing>>& routings);

} // namespace tamberly
