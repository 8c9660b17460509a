#pragma once

// Which channels can be used now, written into the model for inputs, routing sources, mixer
// channels and outputs, and a multi-channel auto-gain selection the device is already in.
// Message thread (the model's); each device read waits for the device's sequencer.

#include "model/Mix.h"
#include "model/Model.h"

#include "vov/Device.h"

#include <vector>

namespace tamberly
{

void setUpInitialChannelAvailability(const vov::Device& device, Model& model);
// A channel whose availability cannot be read counts as available: only a definite answer
// greys it out.
void updateInputAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs);
void updateRoutingSourceAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs);
// Every input gets a flag in every mix; in video-call mode the playback channels of a
// "Loopback" mix are unavailable whatever the device says.
void updateMixerChannelAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs);
void updateOutputAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::DestinationId>>& outputs);
bool getMixerChannelAvailability(
    const vov::Device& device, const Model& model, const Mix& mix, const vov::Channel<vov::SourceId>& channel);

// Restores a channel selection for multi-channel auto gain that the device is in.
void setUpInitialMultiAutoGainState(const vov::Device& device, Model& model);

} // namespace tamberly
