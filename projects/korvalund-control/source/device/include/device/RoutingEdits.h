#pragma once

// Edits of the device's routing list: the pure list operations that the action handling
// composes, which routings the user may change, the merge of an output pair into a stereo output,
// the loopback mix that follows the streaming mode, and the inputs whose auto gain runs. Message
// thread (they read the model); device reads wait for the device's sequencer, device writes are
// queued there and not awaited.

#include "model/Model.h"

#include "vov/Device.h"
#include "vov/DeviceModes.h"
#include "vov/MixerControls.h"
#include "vov/Routing.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tamberly
{

// `routings` followed by `added`; duplicates stay.
std::vector<vov::Routing> withRoutingsAdded(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Routing>& added);
// Every copy of each removed routing goes; the rest keep their order.
std::vector<vov::Routing> withRoutingsRemoved(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Routing>& removed);
// The model's routings to the output, as device routings.
std::vector<vov::Routing> getRoutingsToOutput(const OutputChannel& output, const Model& model);
std::vector<vov::Routing> withExistingRoutingsToOutputRemoved(
    const std::vector<vov::Routing>& routings, const OutputChannel& output, const Model& model);
// Mono to mono gives one routing, stereo to stereo two (left, then right); any other pairing, or
// an unset identifier, adds nothing.
std::vector<vov::Routing> withNewRoutingAdded(
    const std::vector<vov::Routing>& routings, const RoutingSource& source, const OutputChannel& output);

// The device's routings that the user may change. Built-in inputs, host destinations and, while
// the mixer has no routable sources, mixer inputs stay out, so no edit ever sends them. Empty
// when the routings cannot be read.
std::vector<vov::Routing> getUserConfigurableRoutings(const vov::Device& device, const Model& model);

// The stereo source that a newly merged output takes: the one holding the source of its left
// destination, or, without a route there, of its right destination.
std::optional<StereoRoutingSource> getMergedRoutingSource(
    const OutputChannel& output, const juce::Array<Routing>& routings, const Model& model);
std::vector<vov::Routing> withOutputMerged(
    const std::vector<vov::Routing>& routings, const OutputChannel& output, const Model& model);
// Sends the merged routes, then both halves at the lower of their two levels, left first.
void handleOutputMerge(const StereoOutputChannel& output, vov::Device& device, const Model& model);

// The settings of the "Analogue 1 - 2" and "Playback 1 - 2" channels of the loopback mix for the
// streaming mode; empty when the mix lacks any of the four.
std::unordered_map<vov::SourceId, vov::MixerChannelParameters> getLoopbackMixSettingsFor(
    const vov::StreamingMode& mode, vov::MixId mix, const Model& model);

// A failed query counts as not in progress.
std::unordered_set<vov::SourceId> getAutoGainInProgressChannels(const vov::Device& device, const Model& model);

} // namespace tamberly
