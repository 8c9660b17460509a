/*
 * Builds a complete DeviceState by value, so a test can hand it to a model without a device. The
 * caller chooses the product, the mix id and the mixer channels; outputs, routings and the mix's
 * stereo sources are fixed. Channels made by the first function go into the array that the second
 * moves into the mix's single group.
 */
#pragma once

// The small interface that the meter tests route readings through: a line pair fed by the mix's
// sources 20 and 21, headphones (output 2) that nothing feeds, and one mix of the given channels.

#include "model/DeviceState.h"
#include "model/testsupport/Ids.h"

#include <optional>
#include <utility>

namespace remoteServerTestSupport
{

inline tamberly::MonoMixerChannel monoMixerChannel(
    int id, double faderDecibels, std::optional<float> pan = std::nullopt)
{
    tamberly::MonoMixerChannel channel;
    channel.id = tamberly::test::source(id);
    channel.name = "In " + juce::String(id);
    channel.isAvailable = true;
    channel.controls.level = tamberly::test::decibels(faderDecibels);
    // Without a pan the channel keeps its default. A given pan must be one that construct accepts,
    // because its result is dereferenced unchecked.
    if (pan)
        channel.controls.pan = *vov::PanPosition::construct(*pan);
    return channel;
}

inline tamberly::DeviceState meteredDeviceState(
    vov::ProductId product, vov::MixId mixId, juce::Array<tamberly::MixerChannel> channels)
{
    using namespace tamberly;
    using test::destination;
    using test::source;
    DeviceState state;
    state.productId = product;
    const auto output = [](int id, OutputType type)
    {
        MonoOutputChannel result;
        result.id = destination(id);
        result.type = type;
        result.name = "Out " + juce::String(id);
        return result;
    };
    StereoOutputChannel line;
    line.name = "Line";
    line.left = output(0, OutputType::line);
    line.right = output(1, OutputType::line);
    state.outputGroups = { OutputGroup { "Analogue", 0, { line, output(2, OutputType::headphones) } } };
    // These sources must equal the mix's leftMixerSource and rightMixerSource below, or the line
    // pair no longer carries the mix. Destination 2 has no entry, which leaves the headphones
    // unfed.
    state.routings = { Routing { source(20), destination(0) }, Routing { source(21), destination(1) } };
    Mix mix;
    mix.id = mixId;
    mix.name = "Mix A";
    mix.leftMixerSource = source(20);
    mix.rightMixerSource = source(21);
    mix.groups = { MixerChannelGroup { "Inputs", std::move(channels) } };
    state.mixes = { mix };
    state.mixerAvailable = true;
    return state;
}

} // namespace remoteServerTestSupport
