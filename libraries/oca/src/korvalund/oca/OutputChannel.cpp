/*
 * Presents one output channel as a block of remote objects, with callbacks bound to the channel's
 * id. The constructor applies the configuration, lists gain and mute just when they are
 * configured, and sets the block's own enabled state last. Blocks are named from one: ordinal 0
 * becomes "1".
 */
#include "korvalund/oca/OutputChannel.h"

#include "utils/Debug.h"

namespace korvalund::oca::detail
{

// The callbacks hold the control adapter weakly; the block keeps no reference of its own.
OcaOutputChannelBlockAdapter::OcaOutputChannelBlockAdapter(std::shared_ptr<DeviceControlAdapter> controlAdapter,
    int ordinal, OutputChannelConfig config, RoutingSources sources)
    : StaticBlockAdapter(std::to_string(ordinal + 1))
    , output(config.id)
    , name("Name")
    , type("Type")
    , level("Level", utils::Decibels(-63.0), utils::Decibels(0.0))
    , splitToMono("SplitToMono")
    , mute("Mute", controlAdapter->makeOutputChannelCallback<Kind::mute>(output))
    , routedSource(
          "RoutedSource", controlAdapter->makeOutputChannelCallback<Kind::routingSource>(output), std::move(sources))
    , gain("Gain", controlAdapter->makeOutputChannelCallback<Kind::gain>(output), utils::Decibels(minGain),
          utils::Decibels(maxGain))
{
    name.update(std::move(config.name));
    updateType(config.type);
    splitToMono.update(config.splitToMono);
    // A channel without a source shows the reserved unrouted id, so the control has a position in
    // that case too.
    routedSource.update(config.routedSource.value_or(unroutedSourceId));
    members = { &name, &type, &splitToMono, &level, &routedSource };
    if (config.gain)
    {
        gain.update(*config.gain);
        members.push_back(&gain);
    }
    if (config.mute)
    {
        mute.update(*config.mute);
        members.push_back(&mute);
    }
    setEnabled(config.enabled);
}

void OcaOutputChannelBlockAdapter::updateType(OutputChannelType value)
{
    const auto text = remoteName(value);
    utils::assertTrue(! text.empty());
    // An empty name is not passed on: the sensor then keeps the text it had before.
    if (! text.empty())
        type.update(std::string(text));
}

} // namespace korvalund::oca::detail
